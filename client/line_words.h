// Reading server and command lines by fixed positions, never past their end.
#pragma once

#include <cstddef>

// The position offset characters into text, or its end when text is shorter.
const char *text_at(const char *text, size_t offset);
char *text_at(char *text, size_t offset);

// The blank or terminator that ends the word beginning at pos.
const char *word_end(const char *pos);

// Behind the blank at end; end itself when it is the terminator (or no blank).
const char *after_blank(const char *end);

// Copies the word at pos into dst (size bytes, cut to fit); returns the word's end.
const char *read_word(const char *pos, char *dst, size_t size);

// The text behind the first ':' at or after pos; empty when there is none.
const char *text_after_colon(const char *pos);
