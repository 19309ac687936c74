// The message translation catalogue: GNU message-catalogue files in either
// byte order, one global catalogue, lookups with and without a context.
#ifndef KIRO_UTIL_LANGUAGE_H
#define KIRO_UTIL_LANGUAGE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace util {

class random_read;

// Reads the whole catalogue from its start: stores the count read and
// returns false on an error.
using translation_reader = bool (*)(void *context, void *buffer, std::uint64_t size, std::uint64_t &actual);

// Validates a catalogue and installs it; a rejected file leaves the catalogue
// installed before. length_ok false means the length could not be read.
void load_translation(std::uint64_t length, bool length_ok, translation_reader read, void *context);

// The catalogue file as the front end opened it: one length, one read.
void load_translation(random_read &file);

// The same over bytes in memory.
void load_translation(const void *data, std::size_t size);

void unload_translation();

char const *lang_translate(char const *message);
std::string_view lang_translate(std::string_view message);
char const *lang_translate(char const *context, char const *message);
std::string_view lang_translate(char const *context, std::string_view message);
std::string_view lang_translate(std::string_view context, std::string_view message);

} // namespace util

#endif // KIRO_UTIL_LANGUAGE_H
