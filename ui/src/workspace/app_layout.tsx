import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useState } from 'preact/hooks';
import { CrossIcon, MenuIcon } from '../components/icons';
import { useMediaQuery, wideWindowQuery } from '../components/use_media_query';
import { useI18n } from '../i18n/i18n_provider';
import './app_layout.css';

/**
 * The screen's frame: on wide windows the sidebar pane beside the content; on narrow ones a top
 * bar whose menu button slides the same sidebar in as a drawer over a dimmed, blurred page.
 */
export function AppLayout({ sidebar, content }: { sidebar: ComponentChildren; content: ComponentChildren }) {
  const { t } = useI18n();
  const wide = useMediaQuery(wideWindowQuery);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const drawerShown = drawerOpen && !wide;

  useEffect(() => {
    if (wide) setDrawerOpen(false);
  }, [wide]);

  // With the drawer's own render, so that the page never scrolls under it nor stays locked after it.
  useLayoutEffect(() => {
    if (!drawerShown) return;
    const body = document.body.style;
    const before = body.overflow;
    body.overflow = 'hidden';
    return () => {
      body.overflow = before;
    };
  }, [drawerShown]);

  return (
    <div class={`app-layout${wide ? ' app-layout--wide' : ' app-layout--narrow'}`}>
      <aside
        class={`app-sidebar${drawerShown ? ' app-sidebar--open' : ''}`}
        aria-hidden={!wide && !drawerShown ? true : undefined}
      >
        {!wide && (
          <button type="button" class="app-sidebar__close" aria-label={t('nav.closeMenu')} onClick={() => setDrawerOpen(false)}>
            <CrossIcon size={18} />
          </button>
        )}
        {sidebar}
      </aside>
      {drawerShown && <div class="app-overlay" onClick={() => setDrawerOpen(false)} />}
      <div class="app-main">
        {!wide && (
          <header class="app-topbar">
            <button type="button" class="app-topbar__menu" aria-label={t('nav.openMenu')} onClick={() => setDrawerOpen(true)}>
              <MenuIcon size={22} />
            </button>
            <span class="app-topbar__name">{t('app.name')}</span>
          </header>
        )}
        <main class="app-content">{content}</main>
      </div>
    </div>
  );
}
