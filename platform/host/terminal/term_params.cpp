// The evaluator of terminfo's parameter language: a stack of numbers, nine
// parameters, 52 variables, conditions and printf-style output.
#include "platform/host/terminal/term_params.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int MaxParams = 9;
constexpr int StackDepth = 32;

struct Evaluation {
    long Params[MaxParams] = {};
    long Stack[StackDepth] = {};
    int Depth = 0;
    long Variables[52] = {};
    std::string Out;
};

void Push(Evaluation& e, long value) {
    if (e.Depth < StackDepth) {
        e.Stack[e.Depth++] = value;
    }
}

// An empty stack gives 0, as terminfo's own evaluator does.
long Pop(Evaluation& e) {
    return e.Depth > 0 ? e.Stack[--e.Depth] : 0;
}

long* Variable(Evaluation& e, char name) {
    if (name >= 'a' && name <= 'z') {
        return &e.Variables[name - 'a'];
    }
    if (name >= 'A' && name <= 'Z') {
        return &e.Variables[26 + name - 'A'];
    }
    return nullptr;
}

// Skips from a condition that failed (at %t) to what follows its %e or %;,
// or from the end of a branch taken (at %e, `toElse` false) past its %;.
// Conditions nest.
size_t SkipBranch(const std::string& s, size_t at, bool toElse) {
    int level = 0;
    while (at < s.size()) {
        if (s[at] != '%' || at + 1 >= s.size()) {
            ++at;
            continue;
        }
        char code = s[at + 1];
        at += 2;
        if (code == '?') {
            ++level;
        } else if (code == ';') {
            if (level == 0) {
                return at;
            }
            --level;
        } else if (code == 'e' && level == 0 && toElse) {
            return at;
        }
    }
    return at;
}

// A printf-style number: %[:][flags][width][.precision](d|o|x|X), `at` at
// the first byte after '%'. Returns where the conversion ends, or `at` when
// there is none.
size_t FormatNumber(Evaluation& e, const std::string& s, size_t at) {
    size_t i = at;
    if (i < s.size() && s[i] == ':') {
        ++i;
    }
    while (i < s.size() && s[i] != 0 && std::strchr("-+# ", s[i]) != nullptr) {
        ++i;
    }
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        ++i;
    }
    if (i >= s.size() || s[i] == 0 || std::strchr("doxX", s[i]) == nullptr) {
        return at;
    }
    std::string format = "%";
    for (size_t k = at; k < i; ++k) {
        if (s[k] != ':') {
            format.push_back(s[k]);
        }
    }
    format.push_back('l');
    format.push_back(s[i]);
    char text[64];
    int length = std::snprintf(text, sizeof text, format.c_str(), Pop(e));
    if (length > 0) {
        e.Out.append(text, static_cast<size_t>(length) < sizeof text ? length : sizeof text - 1);
    }
    return i + 1;
}

long Arithmetic(char code, long a, long b) {
    switch (code) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        case '/':
            return b == 0 ? 0 : a / b;
        case 'm':
            return b == 0 ? 0 : a % b;
        case '&':
            return a & b;
        case '|':
            return a | b;
        case '^':
            return a ^ b;
        case '=':
            return a == b;
        case '<':
            return a < b;
        case '>':
            return a > b;
        case 'A':
            return a && b;
        default:
            return a || b;  // 'O'
    }
}

// A %-code that moves a value onto the stack or off it into a variable
// (%p, %P, %g, %'c', %{n}) at s[at]; returns where the next byte is, or 0
// for any other code.
size_t StackStep(Evaluation& e, const std::string& s, size_t at) {
    char next = at + 1 < s.size() ? s[at + 1] : 0;
    switch (s[at]) {
        case 'p':
            Push(e, next >= '1' && next <= '9' ? e.Params[next - '1'] : 0);
            return at + 2;
        case 'P':
            if (long* v = Variable(e, next)) {
                *v = Pop(e);
            }
            return at + 2;
        case 'g': {
            long* v = Variable(e, next);
            Push(e, v != nullptr ? *v : 0);
            return at + 2;
        }
        case '\'':
            Push(e, static_cast<unsigned char>(next));
            return at + 3;  // the character and its closing quote
        case '{': {
            long value = 0;
            size_t i = at + 1;
            for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
                value = value * 10 + (s[i] - '0');
            }
            Push(e, value);
            return i < s.size() && s[i] == '}' ? i + 1 : i;
        }
        default:
            return 0;
    }
}

// One %-code at s[at] (the byte after '%'); returns where the next byte is.
size_t Step(Evaluation& e, const std::string& s, size_t at) {
    char code = s[at];
    if (size_t next = StackStep(e, s, at)) {
        return next;
    }
    switch (code) {
        case '%':
            e.Out.push_back('%');
            return at + 1;
        case 'c': {
            // A NUL would end the string: terminfo sends 0200 for it.
            char c = static_cast<char>(Pop(e));
            e.Out.push_back(c == 0 ? '\x80' : c);
            return at + 1;
        }
        case 'l':
            Pop(e);
            Push(e, 0);
            return at + 1;  // no string parameters
        case 'i':
            ++e.Params[0];
            ++e.Params[1];
            return at + 1;
        case '!':
            Push(e, !Pop(e));
            return at + 1;
        case '~':
            Push(e, ~Pop(e));
            return at + 1;
        case '?':
        case ';':
            return at + 1;
        case 't':
            return Pop(e) != 0 ? at + 1 : SkipBranch(s, at + 1, true);
        case 'e':
            return SkipBranch(s, at + 1, false);
        default:
            break;
    }
    if (code != 0 && std::strchr("+-*/m&|^=<>AO", code) != nullptr) {
        long b = Pop(e);
        long a = Pop(e);
        Push(e, Arithmetic(code, a, b));
        return at + 1;
    }
    size_t end = FormatNumber(e, s, at);
    return end == at ? at + 1 : end;  // an unknown code is dropped
}

}  // namespace

std::string FillParams(const std::string& capability, const long* params, int count) {
    Evaluation e;
    for (int i = 0; i < count && i < MaxParams; ++i) {
        e.Params[i] = params[i];
    }
    // A string that never names a parameter takes them in order, as the
    // termcap strings did.
    if (capability.find("%p") == std::string::npos) {
        for (int i = (count < MaxParams ? count : MaxParams) - 1; i >= 0; --i) {
            Push(e, e.Params[i]);
        }
    }
    size_t at = 0;
    while (at < capability.size()) {
        if (capability[at] != '%') {
            e.Out.push_back(capability[at++]);
        } else if (at + 1 < capability.size()) {
            at = Step(e, capability, at + 1);
        } else {
            ++at;
        }
    }
    return e.Out;
}

std::string WithoutPadding(const std::string& s) {
    std::string result;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            size_t end = s.find('>', i);
            if (end == std::string::npos) {
                break;
            }
            i = end;
            continue;
        }
        result.push_back(s[i]);
    }
    return result;
}

namespace {

// A parameterised string of the plain kind that cursor moves, scroll
// regions and erases use: literal bytes and parameters printed as decimals
// (%pN%d, after %i counting from 1), nothing else. Filling one in needs no
// evaluation, and its length follows from the digits alone.
struct PlainPiece {
    uint8_t Start;  // the literal bytes of the capability, Param < 0
    uint8_t Length;
    int8_t Param;  // 0 or 1: the parameter printed
    int8_t Add;    // what %i added to it
};
constexpr int MaxPlainPieces = 8;
struct PlainForm {
    std::string Capability;
    bool Plain = false;
    int Count = 0;
    size_t LiteralLength = 0;
    PlainPiece Pieces[MaxPlainPieces];
};

bool AddPlainPiece(PlainForm& form, PlainPiece piece) {
    if (form.Count == MaxPlainPieces) {
        return false;
    }
    form.Pieces[form.Count++] = piece;
    return true;
}

bool AddLiteral(PlainForm& form, size_t start, size_t end) {
    if (end == start) {
        return true;
    }
    if (end > 255) {
        return false;
    }
    form.LiteralLength += end - start;
    return AddPlainPiece(
        form, PlainPiece{static_cast<uint8_t>(start), static_cast<uint8_t>(end - start), -1, 0});
}

// Whether `s` is of the plain kind (a string without %p takes its
// parameters otherwise, and padding is left to the evaluator).
bool CompilePlain(const std::string& s, PlainForm& form) {
    form.Count = 0;
    form.LiteralLength = 0;
    if (s.find('$') != std::string::npos || s.find("%p") == std::string::npos) {
        return false;
    }
    int increments = 0;
    size_t literal = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '%') {
            ++i;
            continue;
        }
        if (!AddLiteral(form, literal, i) || i + 1 >= s.size()) {
            return false;
        }
        if (s[i + 1] == 'i') {
            ++increments;
            i += 2;
        } else if (s[i + 1] == 'p' && i + 4 < s.size() && (s[i + 2] == '1' || s[i + 2] == '2') &&
                   s[i + 3] == '%' && s[i + 4] == 'd') {
            if (!AddPlainPiece(form, PlainPiece{0, 0, static_cast<int8_t>(s[i + 2] - '1'),
                                                static_cast<int8_t>(increments)})) {
                return false;
            }
            i += 5;
        } else {
            return false;
        }
        literal = i;
    }
    return AddLiteral(form, literal, s.size());
}

// The forms of the capabilities met. A terminal's capabilities stay where
// they are, so a slot is found by the string's address; its text says
// whether the form still belongs to it. Direct-mapped: a slot holds the last
// string that fell into it.
constexpr unsigned FormSlotBits = 6;
PlainForm Forms[1u << FormSlotBits];

const PlainForm& FormOf(const std::string& capability) {
    uintptr_t address = reinterpret_cast<uintptr_t>(&capability);
    PlainForm& form = Forms[((address >> 3) ^ (address >> 9)) & ((1u << FormSlotBits) - 1)];
    if (form.Capability != capability) {
        form.Capability = capability;
        form.Plain = CompilePlain(capability, form);
    }
    return form;
}

size_t DecimalLength(long value) {
    unsigned long magnitude =
        value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    size_t length = value < 0 ? 2 : 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++length;
    }
    return length;
}

void AppendDecimal(std::string& out, long value) {
    char digits[24];
    size_t at = sizeof digits;
    unsigned long magnitude =
        value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        digits[--at] = '-';
    }
    out.append(digits + at, sizeof digits - at);
}

size_t PlainLength(const PlainForm& form, long a, long b) {
    size_t length = form.LiteralLength;
    for (int i = 0; i < form.Count; ++i) {
        const PlainPiece& piece = form.Pieces[i];
        if (piece.Param >= 0) {
            length += DecimalLength((piece.Param == 0 ? a : b) + piece.Add);
        }
    }
    return length;
}

void AppendPlain(std::string& out, const PlainForm& form, long a, long b) {
    for (int i = 0; i < form.Count; ++i) {
        const PlainPiece& piece = form.Pieces[i];
        if (piece.Param < 0) {
            out.append(form.Capability, piece.Start, piece.Length);
        } else {
            AppendDecimal(out, (piece.Param == 0 ? a : b) + piece.Add);
        }
    }
}

// Filled strings of the other kinds (setaf's conditions, say) kept by
// capability and parameters: a frame asks for the same colours again and
// again, and an evaluation is a pure function of them. Direct-mapped too.
struct FilledEntry {
    std::string Capability;
    long A = 0;
    long B = 0;
    std::string Result;
};
constexpr unsigned FilledSlotBits = 10;
FilledEntry FilledMemo[1u << FilledSlotBits];

size_t FilledSlot(const std::string& capability, long a, long b) {
    uint64_t h = capability.size() * 131u + static_cast<unsigned char>(capability.back());
    h = (h ^ static_cast<uint64_t>(a)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<uint64_t>(b)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> (64 - FilledSlotBits));
}

const std::string& Evaluated(const std::string& capability, long a, long b) {
    FilledEntry& entry = FilledMemo[FilledSlot(capability, a, b)];
    if (entry.A != a || entry.B != b || entry.Capability != capability) {
        long params[2] = {a, b};
        entry.Result = WithoutPadding(FillParams(capability, params, 2));
        entry.Capability = capability;
        entry.A = a;
        entry.B = b;
    }
    return entry.Result;
}

}  // namespace

std::string Filled(const std::string& capability, long a, long b) {
    std::string s;
    AppendFilled(s, capability, a, b);
    return s;
}

void AppendFilled(std::string& out, const std::string& capability, long a, long b) {
    if (capability.empty()) {
        return;
    }
    const PlainForm& form = FormOf(capability);
    if (form.Plain) {
        AppendPlain(out, form, a, b);
    } else {
        out += Evaluated(capability, a, b);
    }
}

size_t FilledLength(const std::string& capability, long a, long b) {
    if (capability.empty()) {
        return 0;
    }
    const PlainForm& form = FormOf(capability);
    return form.Plain ? PlainLength(form, a, b) : Evaluated(capability, a, b).size();
}
