#pragma once
// A journal of French-looking entries of about 2 KB for the search benchmarks: words drawn with a
// Zipf law from a vocabulary of common French words and made-up accented words, in sentences with
// punctuation and apostrophes. The same seed always gives the same journal.
#include <cstddef>
#include <string>
#include <vector>

#include "search/search_service.hpp"

namespace brivane::bench {

std::vector<search::SearchRecord> makeSearchCorpus(std::size_t entries, unsigned seed = 42);

// The queries measured: what is typed letter by letter, common and rare words ("baleine" and "kayak" are far down the ranks), several terms,
// punctuation and a query that matches nothing.
inline const std::vector<std::string> kSearchQueries = {
    "e", "ch", "cha", "chat", "soleil", "café crème", "l'été", "journée mer pluie", "baleine", "kayak", "zzqx",
};

}  // namespace brivane::bench
