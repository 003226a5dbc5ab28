// SHA-256, for the hashes of the page's Content-Security-Policy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> Sha256(const std::string& bytes);
