// Writing, reading and comparing snapshot files, cell by cell.
#include "tests/dos/snapshot_file.h"

#include <cstdio>

namespace {

// Turns snapshots into bytes and back, and lists where a host run and a DOS run differ. The bytes
// are one flags byte and then the records, each a header of this many bytes followed by 160 cell
// bytes a row. No record count is stored, so the reader goes on until the bytes run out, and
// writer and reader must keep the same field order. The comparison reports flags and the snapshot
// count first, then goes through the snapshots in pairs.
constexpr size_t HeaderBytes = 9;

// Printable ASCII is shown in quotes and other codes in hex, so control and line drawing
// characters stay readable: 'x'/07, but 00h/07 for a zero byte.
std::string CellText(uint8_t c, uint8_t attribute) {
    char text[32];
    if (c >= 0x20 && c < 0x7F) {
        std::snprintf(text, sizeof text, "'%c'/%02X", c, attribute);
    } else {
        std::snprintf(text, sizeof text, "%02Xh/%02X", c, attribute);
    }
    return text;
}

std::string Field(const char* name, unsigned host, unsigned dos) {
    return std::string(name) + ": host " + std::to_string(host) + ", DOS " + std::to_string(dos);
}

void CompareOne(const Snapshot& host, const Snapshot& dos, const std::string& where, size_t limit,
                std::vector<std::string>& out) {
    const struct {
        const char* Name;
        unsigned Host;
        unsigned Dos;
    } fields[] = {
        {"kind", static_cast<unsigned>(host.Kind), static_cast<unsigned>(dos.Kind)},
        {"rows", host.Rows, dos.Rows},
        {"cursor column", host.CursorColumn0, dos.CursorColumn0},
        {"cursor row", host.CursorRow0, dos.CursorRow0},
        {"cursor start line", host.CursorStart, dos.CursorStart},
        {"cursor end line", host.CursorEnd, dos.CursorEnd},
        {"video mode", host.VideoMode, dos.VideoMode},
        {"exit code", host.ExitCode, dos.ExitCode},
        {"blink", host.Blink, dos.Blink},
    };
    for (const auto& field : fields) {
        if (field.Host != field.Dos) {
            out.push_back(where + Field(field.Name, field.Host, field.Dos));
        }
    }
    // The loop below indexes the DOS cells by the size of the host's, which holds only while both
    // have the same number of rows.
    if (host.Rows != dos.Rows) {
        return;
    }
    size_t shown = 0;
    size_t differing = 0;
    for (size_t cell = 0; cell * 2 < host.Cells.size(); ++cell) {
        uint8_t hc = host.Cells[cell * 2], ha = host.Cells[cell * 2 + 1];
        uint8_t dc = dos.Cells[cell * 2], da = dos.Cells[cell * 2 + 1];
        if (hc == dc && ha == da) {
            continue;
        }
        // Every differing cell is counted, but only the first ones up to the limit get a line. The
        // limit applies to each snapshot anew.
        ++differing;
        if (shown < limit) {
            ++shown;
            // Rows and columns are counted from 1: cell 80 gives row 2 column 1.
            out.push_back(where + "row " + std::to_string(cell / 80 + 1) + " column " +
                          std::to_string(cell % 80 + 1) + ": host " + CellText(hc, ha) + ", DOS " +
                          CellText(dc, da));
        }
    }
    if (differing > shown) {
        out.push_back(where + std::to_string(differing - shown) + " more cells differ");
    }
}

}  // namespace

std::vector<uint8_t> SnapshotBytes(const SnapshotFile& file) {
    std::vector<uint8_t> bytes{file.Flags};
    for (const Snapshot& s : file.Snapshots) {
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(s.Kind), s.Rows, s.CursorColumn0, s.CursorRow0,
                      s.CursorStart, s.CursorEnd, s.VideoMode, s.ExitCode, s.Blink});
        // The cell count is not written. The reader works it out from Rows, so Cells must hold
        // exactly 160 bytes a row or the following records are read from the wrong place.
        bytes.insert(bytes.end(), s.Cells.begin(), s.Cells.end());
    }
    return bytes;
}

bool ParseSnapshots(const std::vector<uint8_t>& bytes, SnapshotFile& file, std::string& error) {
    // Whatever the caller had in the file is dropped first. After a failure it holds the flags and
    // the records read before the bad one, except for empty input, which leaves it blank.
    file = SnapshotFile{};
    if (bytes.empty()) {
        error = "empty snapshot file";
        return false;
    }
    file.Flags = bytes[0];
    size_t at = 1;
    // A file of the flags byte alone is valid and gives no snapshots.
    while (at < bytes.size()) {
        if (bytes.size() - at < HeaderBytes) {
            error = "a record header cut short at byte " + std::to_string(at);
            return false;
        }
        Snapshot s;
        s.Kind = static_cast<char>(bytes[at]);
        s.Rows = bytes[at + 1];
        s.CursorColumn0 = bytes[at + 2];
        s.CursorRow0 = bytes[at + 3];
        s.CursorStart = bytes[at + 4];
        s.CursorEnd = bytes[at + 5];
        s.VideoMode = bytes[at + 6];
        s.ExitCode = bytes[at + 7];
        s.Blink = bytes[at + 8];
        at += HeaderBytes;
        const size_t size = size_t{s.Rows} * 160;
        // Checked before the cells are copied, because the copy takes its length from the row
        // byte. Asking how many bytes are left, instead of adding size to the position, keeps the
        // sum from passing the end.
        if ((s.Kind != 'S' && s.Kind != 'X') || s.Rows == 0 || s.Rows > MaxSnapshotRows ||
            bytes.size() - at < size) {
            // The position has already moved past the header, so it is taken back to name the
            // record's start: byte 1 for the first record.
            error = "a bad record at byte " + std::to_string(at - HeaderBytes);
            return false;
        }
        s.Cells.assign(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at + size));
        at += size;
        file.Snapshots.push_back(s);
    }
    return true;
}

std::vector<std::string> CompareSnapshots(const SnapshotFile& host, const SnapshotFile& dos,
                                          size_t limit) {
    std::vector<std::string> out;
    const char* const flagNames[] = {"the feeder's buffer overflowed", "the key script ran out",
                                     "the Ctrl-Break vector was left changed"};
    for (int bit = 0; bit < 3; ++bit) {
        // A flag set on either side is reported, even when both sides agree, so two runs that
        // failed alike do not pass as equal. The names stand in the order of their bits.
        if ((host.Flags | dos.Flags) & (1 << bit)) {
            out.push_back(std::string(flagNames[bit]) +
                          ((host.Flags & (1 << bit)) ? " (host)" : "") +
                          ((dos.Flags & (1 << bit)) ? " (DOS)" : ""));
        }
    }
    if (host.Snapshots.size() != dos.Snapshots.size()) {
        out.push_back(Field("snapshots", static_cast<unsigned>(host.Snapshots.size()),
                            static_cast<unsigned>(dos.Snapshots.size())));
    }
    // A different count does not end the comparison: the snapshots both sides have are still
    // compared, which can show where the runs parted.
    const size_t common =
        host.Snapshots.size() < dos.Snapshots.size() ? host.Snapshots.size() : dos.Snapshots.size();
    for (size_t i = 0; i < common; ++i) {
        CompareOne(host.Snapshots[i], dos.Snapshots[i], "snapshot " + std::to_string(i + 1) + ": ",
                   limit, out);
    }
    return out;
}
