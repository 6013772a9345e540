// The export's building blocks (Google Benchmark): one 2 MB picture through the ZIP writer
// against plain zlib DEFLATE level 6 of the same bytes, and the Markdown rendering of an entry.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>

#include "export/entry_markdown.hpp"
#include "export/zip_writer.hpp"
#include "export_bench_journal.hpp"

namespace {

// Built at the first call, from seed 1, and shared by both compression benchmarks, so that they
// compress the same bytes.
const std::string& picture() {
  static const std::string bytes = brivane::bench::randomBytes(brivane::bench::kExportBenchPhotoSize, 1);
  return bytes;
}

void PlainDeflateLevel6(benchmark::State& state) {
  const std::string& input = picture();
  // compressBound leaves enough room for a single Z_FINISH call to finish the whole input.
  std::string output(compressBound(static_cast<uLong>(input.size())), '\0');
  z_stream stream{};
  // Negative window bits give raw DEFLATE, with no zlib header or checksum. The stream is set up
  // once, outside the timed loop, and each pass only resets it.
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  for (auto _ : state) {
    deflateReset(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    // All the input and all the output room are given in one call.
    deflate(&stream, Z_FINISH);
    benchmark::DoNotOptimize(output.data());
  }
  deflateEnd(&stream);
  // Throughput counts the input bytes, not the compressed ones.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(PlainDeflateLevel6)->Unit(benchmark::kMillisecond);

void ZipWriterAddPicture(benchmark::State& state) {
  const std::string& input = picture();
  // Every pass appends another member under the same name to this one temporary file; the system
  // removes the file once it is closed.
  std::FILE* file = std::tmpfile();
  brivane::exporting::ZipWriter zip(file);
  for (auto _ : state) zip.addFile("journal-complet/photos/photo.webp", input);
  std::fclose(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(ZipWriterAddPicture)->Unit(benchmark::kMillisecond);

// One fixed entry with a 1000-character body, rendered with the folder and the 30 tags that its
// ids point to.
void EntryToMarkdown(benchmark::State& state) {
  brivane::store::Entry entry;
  entry.title = "Balade au port";
  entry.content = std::string(1000, 'x');
  entry.folderId = "f";
  entry.tags = {"t1", "t2"};
  entry.mood = "calm";
  entry.weather = brivane::store::WeatherSnapshot{12, "Ciel dégagé", "01d", "Brest", 0};
  entry.location = brivane::store::PlaceInfo{"Brest", "FR", 48.390394, -4.486076};
  const std::vector<brivane::store::Folder> folders{{"f", "Voyages", "#3b82f6", 0}};
  std::vector<brivane::store::Tag> tags;
  for (int i = 0; i < 30; ++i) tags.push_back({"t" + std::to_string(i), "tag " + std::to_string(i)});
  for (auto _ : state) benchmark::DoNotOptimize(brivane::exporting::entryToMarkdown(entry, folders, tags));
}
BENCHMARK(EntryToMarkdown);

}  // namespace

BENCHMARK_MAIN();
