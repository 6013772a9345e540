// The export document as an import reads it. What it accepts must come back the same once the
// export writes it again: an export then an import may not change a journal.
#include "export/export_document.hpp"
#include "fuzz/fuzz_input.hpp"
#include "import/export_document_reader.hpp"
#include "import/import_refused.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brivane;
  store::ExportData journal;
  try {
    journal = importing::readExportDocument(fuzz::inputText(data, size));
  } catch (const importing::ImportRefused&) {
    return 0;
  }
  const store::ExportData again = importing::readExportDocument(exporting::exportDocument(journal, 0));
  if (again.entries != journal.entries || again.folders != journal.folders || again.tags != journal.tags) {
    fuzz::fault("an imported journal reads back differently from its own export");
  }
  return 0;
}
