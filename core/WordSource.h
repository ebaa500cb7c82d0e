#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using TWord = std::vector<std::string>; // one symbol per cell

// How many words of length 0 to maxLength there are over symbols letters; limit + 1 once past limit.
uint64_t WordCount(size_t symbols, int64_t maxLength, uint64_t limit);

// Every word of length 0 to maxLength: by length, then in the order the alphabet lists its symbols.
std::vector<TWord> AllWords(const TWord& alphabet, int64_t maxLength);

// A uniform number below bound (> 0). The engine's sequence is fixed by the standard; the
// mapping is our own, since std::uniform_int_distribution differs between standard libraries.
uint64_t RandomBelow(std::mt19937_64& random, uint64_t bound);

// count words, each of a length drawn from shortest to longest and then symbol by symbol.
std::vector<TWord> RandomWords(const TWord& alphabet, int64_t shortest, int64_t longest, int64_t count,
                               std::mt19937_64& random);
