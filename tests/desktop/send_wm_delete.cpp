// send-wm-delete PID: asks every top-level window of process PID to close, the way a window
// manager does when the user clicks the close button (a WM_DELETE_WINDOW client message).
// Exits 0 when at least one window was asked, 1 when the process shows no window (yet), 2 on
// bad use. The desktop tests close the application with it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Only a window on the screen can be closed by the user; GTK drops the message before that.
bool isShown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool acceptsDelete(Display* display, Window window, Atom deleteAtom) {
  Atom* protocols = nullptr;
  int count = 0;
  bool accepts = false;
  if (XGetWMProtocols(display, window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) accepts = accepts || protocols[i] == deleteAtom;
    XFree(protocols);
  }
  return accepts;
}

bool belongsTo(Display* display, Window window, Atom pidAtom, unsigned long pid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                       &remaining, &data) == Success;
  const bool matches = read && data && type == XA_CARDINAL && format == 32 && count == 1 &&
                       *reinterpret_cast<unsigned long*>(data) == pid;
  if (data) XFree(data);
  return matches;
}

// Walks the whole tree: under a reparenting window manager the client window is not a direct
// child of the root.
int askToClose(Display* display, Window window, Atom pidAtom, unsigned long pid) {
  const Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (isShown(display, window) && belongsTo(display, window, pidAtom, pid) && acceptsDelete(display, window, deleteAtom)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteAtom);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    return 1;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  int asked = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) asked += askToClose(display, children[i], pidAtom, pid);
    if (children) XFree(children);
  }
  return asked;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: send-wm-delete PID\n");
    return 2;
  }
  const unsigned long pid = std::stoul(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "send-wm-delete: cannot open the display\n");
    return 2;
  }
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  const int asked = askToClose(display, DefaultRootWindow(display), pidAtom, pid);
  XCloseDisplay(display);
  return asked > 0 ? EXIT_SUCCESS : 1;
}
