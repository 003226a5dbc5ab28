// The builder's tests on real files: a fresh folder with a copy of the test
// reader (a small program that carries a document block), the builder run as
// a library or as the program, and the files it leaves.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/block_image.h"
#include "tools/build_command.h"
#include "tools/file_io.h"

struct Outcome {
    int Status;
    std::string Out;
    std::string Err;
};

class BuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/docreader-build-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir_ = pattern;
        Reader_ = Path("reader");
        std::filesystem::copy_file(BLOCK_HOLDER, Reader_);
    }
    void TearDown() override { std::filesystem::remove_all(Dir_); }

    std::string Path(const std::string& name) const { return Dir_ + "/" + name; }

    std::string Write(const std::string& name, const std::string& content) const {
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    Outcome Run(std::vector<std::string> args) const {
        std::ostringstream out;
        std::ostringstream err;
        const int status = builder::RunBuilder(args, out, err);
        return {status, out.str(), err.str()};
    }

    // Builds `text` with the test reader into "out" and returns the outcome.
    Outcome Build(const std::string& text, std::vector<std::string> options = {}) const {
        options.insert(options.end(), {"--reader", Reader_, Write("in.txt", text), Path("out")});
        return Run(options);
    }

    builder::BlockContents BuiltBlock() const {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_TRUE(builder::ReadFileUpTo(Path("out"), builder::ReaderReadLimit, file, error));
        const auto blocks = builder::FindBlocks(file);
        builder::BlockContents contents;
        EXPECT_EQ(blocks.size(), 1u);
        if (blocks.size() == 1) {
            EXPECT_TRUE(builder::ReadBlock(file, blocks[0], contents, error)) << error;
        }
        return contents;
    }

    // What a built program prints of its own block when it runs.
    std::string RunBuilt() const {
        std::string shown;
        FILE* pipe = popen(Path("out").c_str(), "r");
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            shown.append(buffer, got);
        }
        EXPECT_EQ(pclose(pipe), 0);
        return shown;
    }

    // Runs a shell command; its standard output and exit status.
    static Outcome Shell(const std::string& command) {
        Outcome outcome{0, "", ""};
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            outcome.Out.append(buffer, got);
        }
        const int status = pclose(pipe);
        outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return outcome;
    }

    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir_)) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Dir_;
    std::string Reader_;
};
