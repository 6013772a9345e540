#pragma once
// Journals of a given size for the benchmarks: entries of about 2 KB filed in folders, tagged,
// with mood, weather and place. Built once per size and kept as a template file.
#include <filesystem>
#include <functional>
#include <string>

#include "store/journal_database.hpp"

namespace brivane::bench {

inline constexpr int kBenchFolders = 20;
inline constexpr int kBenchTags = 50;

std::string benchFolderId(int index);
std::string benchTagId(int index);

// The template journal with `entries` entries under `cacheDir`, made when missing. The entries
// are written on a memory file system when there is one (/dev/shm), where the fsync of each
// commit costs nothing, then copied: the figures measured on the copy are the disk's.
std::filesystem::path journalTemplate(const std::filesystem::path& cacheDir, int entries);

// The same for a journal of other entries: `name`.sqlite3 under `cacheDir`, written by `fill`
// when missing.
using FillJournal = std::function<void(store::JournalDatabase&)>;
std::filesystem::path journalTemplate(const std::filesystem::path& cacheDir, const std::string& name, const FillJournal& fill);

// A fresh copy of the template, as `dataDir`/brivane.sqlite3 (the name the core uses), with the
// weather icon its entries name kept beside it.
std::filesystem::path copyJournal(const std::filesystem::path& templateFile, const std::filesystem::path& dataDir);

}  // namespace brivane::bench
