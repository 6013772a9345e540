// A batch of pictures through convertImage, one after another as the photo panel sends them:
//   photo_convert_flow FILE COUNT
// prints one JSON line: wall and CPU milliseconds per picture (median and mean), the sizes of the
// two WebP images and the process's peak memory (max RSS), file bytes included.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "photos/convert_image.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double cpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: photo_convert_flow FILE COUNT\n";
    return 2;
  }
  const int count = std::stoi(argv[2]);
  std::vector<double> wall;
  std::vector<double> cpu;
  std::size_t pictureBytes = 0;
  std::size_t thumbnailBytes = 0;
  std::size_t fileBytes = 0;
  for (int n = 0; n < count; ++n) {
    // Each picture is read afresh, as each file of a batch arrives in its own request.
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    const std::string bytes = file.str();
    fileBytes = bytes.size();
    const auto start = Clock::now();
    const double cpuStart = cpuMilliseconds();
    const brivane::photos::ConvertedImage converted = brivane::photos::convertImage(bytes);
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(cpuMilliseconds() - cpuStart);
    pictureBytes = converted.picture.size();
    thumbnailBytes = converted.thumbnail.size();
  }
  std::cout << "{\"pictures\": " << count << ", \"fileBytes\": " << fileBytes << ", \"wallMedianMs\": " << median(wall)
            << ", \"wallMeanMs\": " << mean(wall) << ", \"cpuMedianMs\": " << median(cpu)
            << ", \"cpuMeanMs\": " << mean(cpu) << ", \"pictureBytes\": " << pictureBytes
            << ", \"thumbnailBytes\": " << thumbnailBytes << ", \"peakMB\": " << peakMegabytes() << "}\n";
}
