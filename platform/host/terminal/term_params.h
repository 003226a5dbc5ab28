// Terminfo's parameterised strings filled in: the stack language of cup, sgr,
// setaf and their kin (%p1, %d, %i, %{n}, %? %t %e %;, ...), evaluated here so
// that the units choosing bytes need no terminal set up to format them.
#pragma once

#include <cstddef>
#include <string>

// `capability` with `params` (up to nine) filled in, padding ($<..>) and all.
std::string FillParams(const std::string& capability, const long* params, int count);

// A terminfo string without its padding ($<..>): the terminals this runs on
// keep up without pad characters.
std::string WithoutPadding(const std::string& s);

// A parameterised string with one or two parameters filled in and its
// padding left out; empty where the terminal has no such string.
std::string Filled(const std::string& capability, long a, long b = 0);
// The same appended to `out`, and its length alone: cursor moves are priced
// far more often than sent.
void AppendFilled(std::string& out, const std::string& capability, long a, long b = 0);
size_t FilledLength(const std::string& capability, long a, long b = 0);
