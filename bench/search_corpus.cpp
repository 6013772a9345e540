/*
 * Generates a reproducible search corpus: one Generator, seeded once, builds a 40,000-word
 * vocabulary, then each entry() draws an id, a title and sentences from the same Mersenne Twister.
 * Each record therefore depends on the seed and on how many records came before it, so
 * makeSearchCorpus(100) gives the first 100 records of makeSearchCorpus(1000). Words are drawn
 * with Zipf weights over their rank in the vocabulary.
 */
#include "search_corpus.hpp"

#include <cmath>
#include <random>

namespace brivane::bench {
namespace {

// These words fill the lowest ranks and so get the largest Zipf weights; they include accented,
// capitalised and near pairs such as "chat" and "achat".
const std::vector<std::string> kCommonWords = {
    "le", "la", "de", "et", "un", "une", "je", "il", "elle", "est", "pas", "que", "en", "du", "au", "à", "les",
    "des", "nous", "avec", "pour", "sur", "dans", "très", "été", "matin", "soir", "soleil", "café", "crème",
    "chat", "achat", "élève", "naïve", "journée", "travail", "voyage", "mer", "pluie", "ami", "maison",
    "enfants", "fenêtre", "déjà", "où", "ça", "cœur", "hôpital", "forêt", "Noël", "août", "Ça", "Été"};

// Invented words join 2 to 4 of these; duplicates are kept, so one made-up word can hold several
// ranks.
const std::vector<std::string> kSyllables = {
    "ma", "ri", "son", "té", "lo", "che", "ga", "ré", "nu", "pi", "ou", "an", "in", "é", "ça", "qu", "bra", "tri",
    "ai", "eu", "vè", "mo", "ne", "pa", "ti", "lu", "gê", "sa", "fo", "dé", "ro", "ci", "ya", "bé", "zo", "ï"};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {
    vocabulary_ = kCommonWords;
    while (vocabulary_.size() < 40000) {
      std::string word;
      const std::size_t syllables = 2 + pick(3);
      for (std::size_t s = 0; s < syllables; ++s) word += kSyllables[pick(kSyllables.size())];
      vocabulary_.push_back(word);
    }
    // Two real words far down the ranks, for queries that match few entries.
    vocabulary_[5000] = "baleine";
    vocabulary_[30000] = "kayak";
    std::vector<double> weights(vocabulary_.size());
    // Rank 0 weighs 1, rank 1 about 0.48 and rank 9 about 0.089; discrete_distribution normalises
    // the weights.
    for (std::size_t rank = 0; rank < weights.size(); ++rank) weights[rank] = 1.0 / std::pow(rank + 1.0, 1.05);
    zipf_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  }

  search::SearchRecord entry() {
    search::SearchRecord record;
    record.id = uuid();
    const std::size_t titleWords = 2 + pick(5);
    for (std::size_t w = 0; w < titleWords; ++w) {
      if (w > 0) record.title += ' ';
      record.title += word();
    }
    while (record.content.size() < 2000) record.content += sentence();
    return record;
  }

 private:
  // Entries have version 4 UUIDs for ids, as in the journal: 36 characters each.
  std::string uuid() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id(36, '-');
    // Leaves the dashes at 8, 13, 18 and 23, and skips 14 and 19, which are set next, so 32 hex
    // digits are written.
    for (const std::size_t at : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 15, 16, 17, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}) {
      id[at] = kHex[pick(16)];
    }
    id[14] = '4';
    // Picks one of '8', '9', 'a' or 'b'.
    id[19] = kHex[8 + pick(4)];
    return id;
  }

  std::string word() {
    // On average one word in twelve gets an "l'" or "d'" prefix, so queries with apostrophes have
    // matches.
    std::string w = pick(12) == 0 ? std::string(pick(2) ? "l'" : "d'") : std::string();
    w += vocabulary_[zipf_(random_)];
    return w;
  }

  std::string sentence() {
    std::string out;
    const std::size_t words = 5 + pick(11);
    for (std::size_t w = 0; w < words; ++w) {
      if (w > 0) out += pick(8) == 0 ? ", " : " ";
      out += word();
    }
    // One sentence in ten ends with " !" and a newline.
    out += pick(10) == 0 ? " !\n" : ". ";
    return out;
  }

  std::size_t pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

  // Declared first, so it is initialised before the constructor body calls pick.
  std::mt19937 random_;
  std::vector<std::string> vocabulary_;
  std::discrete_distribution<std::size_t> zipf_;
};

}  // namespace

std::vector<search::SearchRecord> makeSearchCorpus(std::size_t entries, unsigned seed) {
  Generator generator(seed);
  std::vector<search::SearchRecord> records;
  records.reserve(entries);
  for (std::size_t i = 0; i < entries; ++i) records.push_back(generator.entry());
  return records;
}

}  // namespace brivane::bench
