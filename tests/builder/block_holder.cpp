// A small program that carries a DocumentBlock as the reader does (delivered
// bytes in initialised data) and prints what its block holds when it runs, so
// the tests can see that a built copy really runs with the new document.
// With BLOCK_HOLDER_BREAK set it sends SIGINT to its process group instead,
// as a Ctrl-C in its terminal would, and ends by it. With BLOCK_HOLDER_STOP
// it first stops itself, as Ctrl-Z in the reader does. With
// BLOCK_HOLDER_WAIT it prints "waiting", waits for SIGINT, SIGTERM or SIGHUP,
// prints which one came and exits with 100 + its number.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "document/document_block.h"

namespace {

constexpr DocumentBlock DeliveredBlock() {
    DocumentBlock block{};
    block.EpsonCodes = 1;
    block.StyleCharsToFile = 1;
    for (unsigned c : {3u, 4u, 5u, 6u, 16u, 17u}) {
        block.StyleCodes[c / 8] = static_cast<uint8_t>(block.StyleCodes[c / 8] | (1u << (c % 8)));
    }
    for (unsigned c = '0'; c <= '9'; ++c) {
        block.DigitChars[c / 8] = static_cast<uint8_t>(block.DigitChars[c / 8] | (1u << (c % 8)));
    }
    for (unsigned c = 32; c <= 125; ++c) {
        const unsigned byte = c / 8 - 4;
        block.EditableChars[byte] =
            static_cast<uint8_t>(block.EditableChars[byte] | (1u << (c % 8)));
    }
    block.StoredLength[0] = 6;
    block.BlockMarker[0] = 5;
    for (unsigned i = 1; i <= 5; ++i) {
        block.BlockMarker[i] = 'Z';
    }
    const char text[] = "hello";
    for (unsigned i = 0; i < TextCapacity; ++i) {
        block.TextBuffer[i] = i < 5 ? static_cast<uint8_t>(text[i]) : ' ';
    }
    block.StoredStatusAttr = 0x70;
    block.StoredNormalAttr = 0x0F;
    block.StoredHighlightAttr = 0x0E;
    return block;
}

DocumentBlock HeldBlock = DeliveredBlock();

int WaitForEndingSignal() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&ending, s);
    }
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    std::puts("waiting");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    std::printf("ended by signal %d\n", signal);
    return 100 + signal;
}

}  // namespace

int main() {
    if (std::getenv("BLOCK_HOLDER_BREAK") != nullptr) {
        kill(0, SIGINT);
        pause();
    }
    if (std::getenv("BLOCK_HOLDER_WAIT") != nullptr) {
        return WaitForEndingSignal();
    }
    if (std::getenv("BLOCK_HOLDER_STOP") != nullptr) {
        raise(SIGTSTP);
    }
    const DocumentBlock& block = HeldBlock;
    std::printf("flags %u %u links %u colours %02X %02X %02X\n", block.PrintAllowed,
                block.FileAllowed, block.LinkCount, block.StoredNormalAttr,
                block.StoredHighlightAttr, block.StoredStatusAttr);
    std::fwrite(block.TextBuffer, 1, StoredLengthOf(block) - 1u, stdout);
    return 0;
}
