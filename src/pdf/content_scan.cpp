#include "pdf/content_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The classes of bytes in content, looked up once per byte.
enum : unsigned char {
    kRegular = 0,
    kWhite = 1,
    kDelimiter = 2,
    kSyntax = kWhite | kDelimiter,
    kStringMark = 4,  // ends or nests a string, or escapes in it: \ ( )
};

constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        t[c] = kWhite;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        t[c] = kDelimiter;
    for (unsigned char c : {'(', ')', '\\'})
        t[c] |= kStringMark;
    return t;
}();

// Between tokens, or within one that can never count, only these bytes need
// a closer look: a string, a comment or a dictionary opens, or a token starts
// that may be an operator that counts.
constexpr std::array<bool, 256> kLook = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'%', '(', '<', 'q', 'Q', 'B', 'I'})
        t[c] = true;
    return t;
}();

// True when a token ends at `c`, false when `c` is in one (or starts a name).
constexpr std::array<bool, 256> kEnds = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (kClass[c] & kWhite) || ((kClass[c] & kDelimiter) && c != '/');
    return t;
}();

// Where, among 64 bytes, hex strings open and end, and the other bytes that
// need a closer look are (bit k for byte k).
struct Marks
{
    uint64_t less = 0;     // '<'
    uint64_t greater = 0;  // '>'
    uint64_t other = 0;    // '%', '(' and the first letters of the operators that count
    uint64_t parity = 0;   // bit k: an odd number of '<' and '>' among bytes 0..k
};

// Bit k set when an odd number of bits 0..k of `x` are.
inline uint64_t prefixParity(uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The marks of 64 bytes, 16 at a time (the instructions every x86-64
// processor has), else one by one.
struct NarrowMarks
{
    Marks of(const unsigned char* p) const
    {
        Marks m;
#if defined(__SSE2__)
        const __m128i percent = _mm_set1_epi8('%'), paren = _mm_set1_epi8('(');
        const __m128i q = _mm_set1_epi8('q'), bigQ = _mm_set1_epi8('Q'), b = _mm_set1_epi8('B');
        const __m128i bigI = _mm_set1_epi8('I'), less = _mm_set1_epi8('<'), greater = _mm_set1_epi8('>');
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            const __m128i other =
                _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, percent), _mm_cmpeq_epi8(v, paren)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_cmpeq_epi8(v, bigQ))),
                             _mm_or_si128(_mm_cmpeq_epi8(v, b), _mm_cmpeq_epi8(v, bigI)));
            const int shift = 16 * part;
            m.other |= uint64_t(uint32_t(_mm_movemask_epi8(other))) << shift;
            m.less |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, less)))) << shift;
            m.greater |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, greater)))) << shift;
        }
#else
        for (int k = 0; k < 64; ++k) {
            m.other |= uint64_t(kLook[p[k]] && p[k] != '<') << k;
            m.less |= uint64_t(p[k] == '<') << k;
            m.greater |= uint64_t(p[k] == '>') << k;
        }
#endif
        m.parity = prefixParity(m.less | m.greater);
        return m;
    }
};

#if defined(__x86_64__)
// The same 32 bytes at a time, the parity by a carry-less product with all
// ones, where the processor has the instructions for it. The bytes compared
// with stay in registers from one run of 64 bytes to the next.
struct WideMarks
{
    __attribute__((target("avx2,pclmul"))) WideMarks()
        : percent(_mm256_set1_epi8('%')), paren(_mm256_set1_epi8('(')), q(_mm256_set1_epi8('q')),
          bigQ(_mm256_set1_epi8('Q')), b(_mm256_set1_epi8('B')), bigI(_mm256_set1_epi8('I')),
          less(_mm256_set1_epi8('<')), greater(_mm256_set1_epi8('>')), ones(_mm_set1_epi8(char(0xFF)))
    {
    }

    __attribute__((target("avx2,pclmul"))) Marks of(const unsigned char* p) const
    {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        Marks m;
        m.other = mask(other(low)) | mask(other(high)) << 32;
        m.less = mask(_mm256_cmpeq_epi8(low, less)) | mask(_mm256_cmpeq_epi8(high, less)) << 32;
        m.greater = mask(_mm256_cmpeq_epi8(low, greater)) | mask(_mm256_cmpeq_epi8(high, greater)) << 32;
        m.parity = uint64_t(_mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(m.less | m.greater)), ones, 0)));
        return m;
    }

private:
    __attribute__((target("avx2"))) static uint64_t mask(__m256i v) { return uint32_t(_mm256_movemask_epi8(v)); }
    __attribute__((target("avx2"))) __m256i other(__m256i v) const
    {
        return _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, percent), _mm256_cmpeq_epi8(v, paren)),
                                               _mm256_or_si256(_mm256_cmpeq_epi8(v, q), _mm256_cmpeq_epi8(v, bigQ))),
                               _mm256_or_si256(_mm256_cmpeq_epi8(v, b), _mm256_cmpeq_epi8(v, bigI)));
    }

    __m256i percent, paren, q, bigQ, b, bigI, less, greater;
    __m128i ones;
};
#endif

// Reads content from `i` on while it holds nothing that counts: plain
// bytes, hex strings and dictionary marks ("<<", "<>"), and the letters of
// the operators that count where they are inside a longer token. Returns
// where the byte-at-a-time reader must take over (a string, a comment, an
// operator's first letter, a hex string that does not end in this piece), or
// `len`. `openAtStart` tells whether a token is open before data[i].
//
// Sixty-four bytes are looked at a time, their marks as bits. Where every
// '<' among them opens a hex string that the next '>' ends (the usual
// case), the bytes inside hex strings are known at once, without following
// the strings one by one; other runs, with dictionary marks say, follow
// each mark in turn.
template <class Marker>
inline size_t skipPlainWith(const unsigned char* data, size_t i, size_t len, bool openAtStart)
{
    const Marker marker;
    const size_t start = i;
    // The letter of an operator that counts inside a longer token counts for
    // nothing; a string or a comment always needs the closer look.
    const auto skippable = [&](size_t at) {
        return data[at] != '%' && data[at] != '(' && (at == start ? openAtStart : !kEnds[data[at - 1]]);
    };
    // What follows the '<' at `p`: where reading goes on after the
    // dictionary mark or hex string it opens, or `len + 1` when that does
    // not end in this piece.
    const auto afterLess = [&](size_t p) -> size_t {
        if (p + 1 >= len)
            return len + 1;
        if (data[p + 1] == '<' || data[p + 1] == '>')
            return p + 2;
        const void* end = p + 2 < len ? std::memchr(data + p + 2, '>', len - p - 2) : nullptr;
        return end ? size_t(static_cast<const unsigned char*>(end) - data) + 1 : len + 1;
    };
    unsigned char tail[64];
    bool open = false;  // in a hex string, opened by the '<' at `opened`
    size_t opened = 0;
    while (i < len) {
        const size_t base = i;
        Marks m;
        if (len - base >= 64) {
            m = marker.of(data + base);
        } else {
            // The last bytes, padded with white space, which never counts.
            std::memset(tail, ' ', sizeof tail);
            std::memcpy(tail, data + base, len - base);
            m = marker.of(tail);
        }
        const uint64_t inside = open ? ~m.parity : m.parity;
        if ((inside & m.less) == m.less && (inside & m.greater) == 0) {
            // Hex strings only: '<' and '>' take turns. Inside them nothing
            // counts.
            for (uint64_t look = m.other & ~inside; look; look &= look - 1) {
                const size_t p = base + size_t(__builtin_ctzll(look));
                if (!skippable(p))
                    return p;
            }
            open = inside >> 63;
            if (open && m.less)
                opened = base + 63 - size_t(__builtin_clzll(m.less));
            i = base + 64;
            continue;
        }
        if (open) {
            // A hex string goes on into these bytes: on from its end.
            open = false;
            i = afterLess(opened);
            if (i > len)
                return opened;
            continue;
        }
        size_t next = base + 64;
        for (uint64_t look = m.other | m.less; look;) {
            const size_t p = base + size_t(__builtin_ctzll(look));
            if (data[p] == '<') {
                const size_t resume = afterLess(p);
                if (resume > len)
                    return p;
                if (resume >= base + 64) {
                    next = resume;
                    break;
                }
                look &= ~uint64_t(0) << (resume - base);
                continue;
            }
            if (!skippable(p))
                return p;
            look &= look - 1;
        }
        i = next;
    }
    // A hex string that does not end in this piece is read a byte at a time.
    return open ? opened : len;
}

#if defined(__x86_64__)
__attribute__((target("avx2,pclmul"), flatten)) size_t skipPlainWide(const unsigned char* data, size_t i, size_t len,
                                                                     bool openAtStart)
{
    return skipPlainWith<WideMarks>(data, i, len, openAtStart);
}
#endif

size_t skipPlain(const unsigned char* data, size_t i, size_t len, bool openAtStart)
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
    if (wide)
        return skipPlainWide(data, i, len, openAtStart);
#endif
    return skipPlainWith<NarrowMarks>(data, i, len, openAtStart);
}

inline bool isWhite(unsigned char c)
{
    return kClass[c] == kWhite;
}

inline bool isDelimiter(unsigned char c)
{
    return (kClass[c] & kDelimiter) != 0;
}

}  // namespace

inline void ContentBalance::endToken()
{
    // Names and longer tokens (numbers, most operators) count for nothing.
    if (m_tokLen == 0 || m_tokLen == 3) {
        m_tokLen = 0;
        return;
    }
    if (m_tokLen == 1 && !m_inInlineDict) {
        if (m_tok[0] == 'q') {
            if (m_depth < kLimit)
                ++m_depth;
        } else if (m_tok[0] == 'Q') {
            if (m_depth > -kLimit)
                --m_depth;
            if (m_depth < m_min)
                m_min = m_depth;
        }
    } else if (m_tokLen == 2) {
        if (m_tok[0] == 'B' && m_tok[1] == 'I') {
            m_inInlineDict = true;
        } else if (m_tok[0] == 'I' && m_tok[1] == 'D' && m_inInlineDict) {
            m_inInlineDict = false;
            m_state = InlineData;
            m_window = 0;
            m_afterEI = 0;
        }
    }
    m_tokLen = 0;
}

// Each state runs over as many bytes as it can before it hands over to the
// next: content is mostly numbers and operators, read a run at a time.
void ContentBalance::feed(const unsigned char* data, size_t len)
{
    size_t i = 0;
    while (i < len) {
        switch (m_state) {
        case Comment:
            while (i < len && data[i] != '\n' && data[i] != '\r')
                ++i;
            if (i < len) {
                m_state = Normal;
                ++i;
            }
            break;
        case String:
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_escape) {
                    m_escape = false;
                } else if (kClass[c] & kStringMark) {
                    if (c == '\\') {
                        m_escape = true;
                    } else if (c == '(') {
                        ++m_stringNesting;
                    } else if (--m_stringNesting == 0) {
                        m_state = Normal;
                        ++i;
                        break;
                    }
                }
            }
            break;
        case Hex:
            if (const void* end = std::memchr(data + i, '>', len - i)) {
                i = size_t(static_cast<const unsigned char*>(end) - data) + 1;
                m_state = Normal;
            } else {
                i = len;
            }
            break;
        case AfterLess:
            // "<<" opens a dictionary (regular tokens follow), "<" a hex string.
            m_state = (data[i] == '<' || data[i] == '>') ? Normal : Hex;
            ++i;
            break;
        case InlineData:
            // The data ends at white space, "EI", then white space or a delimiter.
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_afterEI) {
                    m_afterEI = 0;
                    if (isWhite(c) || isDelimiter(c)) {
                        m_state = Normal;
                        if (c != '%' && c != '(' && c != '<')
                            ++i;  // else the normal state sees it
                        break;
                    }
                }
                m_window = ((m_window << 8) | c) & 0xFFFFFF;
                if ((m_window & 0xFFFF) == (('E' << 8) | 'I') && isWhite((unsigned char)(m_window >> 16)))
                    m_afterEI = 1;
            }
            break;
        case Normal: {
            // Between tokens, or in one that cannot be an operator that
            // counts, the bytes are read a run at a time.
            if (m_tokLen == 0 || m_tokLen == 3) {
                // Where the run stops, the byte before tells whether a token
                // is open (none before the run's first byte: as it was).
                const size_t start = i;
                i = skipPlain(data, i, len, m_tokLen != 0);
                const bool between = i == start ? m_tokLen == 0 : kEnds[data[i - 1]];
                m_tokLen = between ? 0 : 3;
                if (i == len)
                    break;
            }
            // Any other byte, one at a time.
            const unsigned char c = data[i++];
            const unsigned char cls = kClass[c] & kSyntax;
            if (cls == kRegular) {
                if (m_tokLen < 3)
                    m_tok[m_tokLen++] = char(c);
                break;
            }
            endToken();
            if (cls == kWhite)
                break;
            if (c == '%') {
                m_state = Comment;
            } else if (c == '(') {
                m_state = String;
                m_stringNesting = 1;
                m_escape = false;
            } else if (c == '<') {
                m_state = AfterLess;
            } else if (c == '/') {
                // A name: its characters form a token that is never an operator.
                m_tok[0] = '/';
                m_tokLen = 3;
            }
            break;
        }
        }
    }
}

void ContentBalance::finish()
{
    if (m_state == Normal)
        endToken();
    if (m_state == InlineData && m_afterEI)
        m_state = Normal;
}

void ContentBalance::append(const ContentBalance& run)
{
    const auto bounded = [](long long v) { return int(std::clamp<long long>(v, -kLimit, kLimit)); };
    m_min = std::min(m_min, bounded((long long)m_depth + run.m_min));
    m_depth = bounded((long long)m_depth + run.m_depth);
}

// --- ContentSyntax -------------------------------------------------------------------

namespace {

// How a byte starts (or goes on with) a token, as poppler reads content.
enum : unsigned char {
    kTokWhite,
    kTokNumber,   // 0-9 + - . (a number starts)
    kTokLetter,   // any other regular byte: an operator, true, false, null
    kTokSlash,
    kTokParen,
    kTokLess,
    kTokGreater,
    kTokOpenArray,
    kTokCloseArray,
    kTokPercent,
    kTokStray,    // ) { }: poppler makes each an (erroneous) operand
};

constexpr std::array<unsigned char, 256> kTok = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = kTokLetter;
    for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        t[c] = kTokWhite;
    for (unsigned char c = '0'; c <= '9'; ++c)
        t[c] = kTokNumber;
    for (unsigned char c : {'+', '-', '.'})
        t[c] = kTokNumber;
    t['/'] = kTokSlash;
    t['('] = kTokParen;
    t['<'] = kTokLess;
    t['>'] = kTokGreater;
    t['['] = kTokOpenArray;
    t[']'] = kTokCloseArray;
    t['%'] = kTokPercent;
    for (unsigned char c : {')', '{', '}'})
        t[c] = kTokStray;
    return t;
}();

// The first of the bytes that end, nest or escape in a string, \ ( ), from
// `j` on; `len` when none is. Sixteen bytes are looked at a time where the
// processor can.
inline size_t nextStringMark(const unsigned char* data, size_t j, size_t len)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'), escape = _mm_set1_epi8('\\');
    for (; j + 16 <= len; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
        const int marks = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, escape)));
        if (marks)
            return j + size_t(__builtin_ctz(unsigned(marks)));
    }
#endif
    while (j < len && !(kClass[data[j]] & kStringMark))
        ++j;
    return j;
}

inline bool isRegular(unsigned char c)
{
    return kTok[c] == kTokNumber || kTok[c] == kTokLetter;
}

// The standard operators, with the operands each takes (-1: as many as its
// colour space has components; readers check no minimum). Looked up by the
// word's bytes as one number, in a table where each is found at once or
// after a few steps.
struct OperatorOperands
{
    const char* name;
    signed char operands;
};
constexpr OperatorOperands kOperatorOperands[] = {
    {"\"", 3}, {"'", 1},  {"B", 0},   {"B*", 0},  {"BDC", 2}, {"BI", 0}, {"BMC", 1}, {"BT", 0},  {"BX", 0},
    {"CS", 1}, {"DP", 2}, {"Do", 1},  {"EI", 0},  {"EMC", 0}, {"ET", 0}, {"EX", 0},  {"F", 0},   {"G", 1},
    {"ID", 0}, {"J", 1},  {"K", 4},   {"M", 1},   {"MP", 1},  {"Q", 0},  {"RG", 3},  {"S", 0},   {"SC", -1},
    {"SCN", -1}, {"T*", 0}, {"TD", 2}, {"TJ", 1}, {"TL", 1},  {"Tc", 1}, {"Td", 2},  {"Tf", 2},  {"Tj", 1},
    {"Tm", 6}, {"Tr", 1}, {"Ts", 1},  {"Tw", 1},  {"Tz", 1},  {"W", 0},  {"W*", 0},  {"b", 0},   {"b*", 0},
    {"c", 6},  {"cm", 6}, {"cs", 1},  {"d", 2},   {"d0", 2},  {"d1", 6}, {"f", 0},   {"f*", 0},  {"g", 1},
    {"gs", 1}, {"h", 0},  {"i", 1},   {"j", 1},   {"k", 4},   {"l", 2},  {"m", 2},   {"n", 0},   {"q", 0},
    {"re", 4}, {"rg", 3}, {"ri", 1},  {"s", 0},   {"sc", -1}, {"scn", -1}, {"sh", 1}, {"v", 4},  {"w", 1},
    {"y", 4},
};

// The bytes of a word of one to three bytes as one number (never 0).
inline uint32_t wordKey(const unsigned char* w, size_t n)
{
    uint32_t key = w[0];
    if (n > 1)
        key |= uint32_t(w[1]) << 8;
    if (n > 2)
        key |= uint32_t(w[2]) << 16;
    return key;
}

struct OperatorTable
{
    static constexpr size_t kSize = 256;
    std::array<uint32_t, kSize> keys{};
    std::array<signed char, kSize> operands{};
    static constexpr size_t slot(uint32_t key) { return size_t((key * 2654435761u) >> 24); }
    constexpr OperatorTable()
    {
        for (const OperatorOperands& op : kOperatorOperands) {
            uint32_t key = 0;
            for (size_t i = 0; op.name[i]; ++i)
                key |= uint32_t(static_cast<unsigned char>(op.name[i])) << (8 * i);
            size_t s = slot(key);
            while (keys[s])
                s = (s + 1) % kSize;
            keys[s] = key;
            operands[s] = op.operands;
        }
    }
    // The operands of the operator `key`; -1 for a word that is none.
    int find(uint32_t key) const
    {
        for (size_t s = slot(key);; s = (s + 1) % kSize) {
            if (keys[s] == key)
                return operands[s];
            if (!keys[s])
                return -1;
        }
    }
};
constexpr OperatorTable kOperators;

constexpr uint32_t kWordBI = 'B' | 'I' << 8;
constexpr uint32_t kWordID = 'I' | 'D' << 8;

}  // namespace

int ContentSyntax::operandsOf(std::string_view op)
{
    if (op.empty() || op.size() > 3)
        return -1;
    return kOperators.find(wordKey(reinterpret_cast<const unsigned char*>(op.data()), op.size()));
}

void ContentSyntax::open(bool dictionary)
{
    if (m_depth >= 64) {
        // Nested deeper than any real content: too deep to follow.
        m_fault = Unfinished;
        return;
    }
    if (dictionary)
        m_kinds |= uint64_t(1) << m_depth;
    else
        m_kinds &= ~(uint64_t(1) << m_depth);
    ++m_depth;
}

void ContentSyntax::close(bool dictionary)
{
    if (m_depth == 0) {
        // A stray "]" or ">>" is an operator no reader knows: it takes the
        // operands before it.
        m_operands = 0;
        return;
    }
    // One that does not match the innermost is an element of it.
    if (bool((m_kinds >> (m_depth - 1)) & 1) != dictionary)
        return;
    --m_depth;
    operand();
}

inline void ContentSyntax::word(const unsigned char* w, size_t n)
{
    if (m_depth > 0)
        return;  // an element of an array or a dictionary
    if (n > 3) {
        if ((n == 4 && (std::memcmp(w, "true", 4) == 0 || std::memcmp(w, "null", 4) == 0))
            || (n == 5 && std::memcmp(w, "false", 5) == 0))
            operand();
        else
            m_operands = 0;  // no standard operator
        return;
    }
    const uint32_t key = wordKey(w, n);
    if (m_inInlineDict) {
        if (key == kWordID) {
            m_inInlineDict = false;
            m_state = InlineData;
            m_window = 0;
            m_afterEI = false;
        }
        m_operands = 0;
        return;
    }
    if (key == kWordBI)
        m_inInlineDict = true;
    // Readers stop drawing at an operator given fewer than it takes.
    if (kOperators.find(key) > m_operands)
        m_fault = MissingOperands;
    m_operands = 0;
}

void ContentSyntax::endWord()
{
    word(reinterpret_cast<const unsigned char*>(m_word), size_t(m_wordLen));
    m_wordLen = 0;
}

// Reads whole tokens from `i` on, in the normal state, as long as each ends
// within this piece; returns where the state machine must take over (a
// token that goes on in the next piece, inline-image data, a fault), or
// `len`.
size_t ContentSyntax::readTokens(const unsigned char* data, size_t i, size_t len)
{
    while (i < len) {
        // White space is passed over before the token is told by its kind.
        while (kTok[data[i]] == kTokWhite)
            if (++i == len)
                return len;
        const unsigned char c = data[i];
        switch (kTok[c]) {
        case kTokWhite:
            break;
        case kTokNumber: {
            // A sign, digits, one point and digits; anything else (a second
            // sign or point too) starts the next token.
            bool point = c == '.';
            size_t j = i + 1;
            for (; j < len; ++j) {
                const unsigned char d = data[j];
                if (unsigned(d - '0') < 10u)
                    continue;
                if (d == '.' && !point) {
                    point = true;
                    continue;
                }
                break;
            }
            if (j == len) {
                m_state = Number;
                m_numberHasPoint = point;
                return len;
            }
            operand();
            i = j;
            break;
        }
        case kTokLetter: {
            size_t j = i + 1;
            while (j < len && isRegular(data[j]))
                ++j;
            if (j == len) {
                m_state = Word;
                m_wordLen = int(std::min<size_t>(j - i, sizeof m_word));
                std::memcpy(m_word, data + i, size_t(m_wordLen));
                return len;
            }
            word(data + i, j - i);
            i = j;
            if (m_state != Normal || m_fault != None)
                return i;
            break;
        }
        case kTokSlash: {
            size_t j = i + 1;
            while (j < len && isRegular(data[j]))
                ++j;
            if (j == len) {
                m_state = Name;
                return len;
            }
            operand();
            i = j;
            break;
        }
        case kTokParen: {
            int nesting = 1;
            size_t j = i + 1;
            for (; j < len; ++j) {
                j = nextStringMark(data, j, len);
                if (j == len)
                    break;
                const unsigned char d = data[j];
                if (d == '\\') {
                    if (++j == len)
                        break;
                } else if (d == '(') {
                    ++nesting;
                } else if (--nesting == 0) {
                    break;
                }
            }
            if (j >= len) {
                // Goes on in the next piece: read again from its start.
                m_state = String;
                m_stringNesting = 1;
                m_escape = false;
                return i + 1;
            }
            operand();
            i = j + 1;
            break;
        }
        case kTokLess:
            if (i + 1 == len) {
                m_state = AfterLess;
                return len;
            }
            if (data[i + 1] == '<') {
                open(true);
                if (m_fault != None)
                    return i;
                i += 2;
            } else if (const void* end = std::memchr(data + i + 1, '>', len - i - 1)) {
                operand();
                i = size_t(static_cast<const unsigned char*>(end) - data) + 1;
            } else {
                m_state = Hex;
                return len;
            }
            break;
        case kTokGreater:
            if (i + 1 == len) {
                m_state = AfterGreater;
                return len;
            }
            if (data[i + 1] == '>') {
                close(true);
                i += 2;
            } else {
                operand();  // a stray '>'
                ++i;
            }
            break;
        case kTokOpenArray:
            open(false);
            if (m_fault != None)
                return i;
            ++i;
            break;
        case kTokCloseArray:
            close(false);
            ++i;
            break;
        case kTokPercent: {
            size_t j = i + 1;
            while (j < len && data[j] != '\n' && data[j] != '\r')
                ++j;
            if (j == len) {
                m_state = Comment;
                return len;
            }
            i = j;
            break;
        }
        default:  // kTokStray
            operand();
            ++i;
            break;
        }
    }
    return i;
}

// Tokens are read whole where they end within the piece; the state machine
// goes on with one that a piece ends in, and with inline-image data.
void ContentSyntax::feed(const unsigned char* data, size_t len)
{
    size_t i = 0;
    while (i < len && m_fault == None) {
        switch (m_state) {
        case Normal:
            i = readTokens(data, i, len);
            break;
        case Comment:
            while (i < len && data[i] != '\n' && data[i] != '\r')
                ++i;
            if (i < len)
                m_state = Normal;
            break;
        case String:
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_escape) {
                    m_escape = false;
                } else if (c == '\\') {
                    m_escape = true;
                } else if (c == '(') {
                    ++m_stringNesting;
                } else if (c == ')' && --m_stringNesting == 0) {
                    m_state = Normal;
                    operand();
                    ++i;
                    break;
                }
            }
            break;
        case Hex:
            if (const void* end = std::memchr(data + i, '>', len - i)) {
                i = size_t(static_cast<const unsigned char*>(end) - data) + 1;
                m_state = Normal;
                operand();
            } else {
                i = len;
            }
            break;
        case AfterLess:
            m_state = Normal;
            if (data[i] == '<') {
                open(true);
            } else if (data[i] == '>') {
                operand();  // an empty hex string
            } else {
                m_state = Hex;
            }
            ++i;
            break;
        case AfterGreater:
            m_state = Normal;
            if (data[i] == '>') {
                close(true);
                ++i;
            } else {
                operand();  // a stray '>'
            }
            break;
        case Name:
            while (i < len && isRegular(data[i]))
                ++i;
            if (i < len) {
                m_state = Normal;
                operand();
            }
            break;
        case Number:
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (unsigned(c - '0') < 10u)
                    continue;
                if (c == '.' && !m_numberHasPoint) {
                    m_numberHasPoint = true;
                    continue;
                }
                break;
            }
            if (i < len) {
                m_state = Normal;
                operand();
            }
            break;
        case Word:
            for (; i < len && isRegular(data[i]); ++i) {
                if (m_wordLen < int(sizeof m_word))
                    m_word[m_wordLen++] = char(data[i]);
            }
            if (i < len) {
                m_state = Normal;
                endWord();
            }
            break;
        case InlineData:
            // The data ends at white space, "EI", then white space or a delimiter.
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_afterEI) {
                    m_afterEI = false;
                    if (!isRegular(c)) {
                        m_state = Normal;
                        m_operands = 0;
                        break;  // the normal state reads it
                    }
                }
                m_window = ((m_window << 8) | c) & 0xFFFFFF;
                if ((m_window & 0xFFFF) == (('E' << 8) | 'I') && isWhite((unsigned char)(m_window >> 16)))
                    m_afterEI = true;
            }
            break;
        }
    }
}

void ContentSyntax::finish()
{
    if (m_fault != None)
        return;
    switch (m_state) {
    case Word:
        m_state = Normal;
        endWord();
        break;
    case Name:
    case Number:
    case AfterGreater:
        m_state = Normal;
        operand();
        break;
    case String:
    case Hex:
    case AfterLess:
        m_fault = Unfinished;
        break;
    case InlineData:
        if (!m_afterEI)
            m_fault = Unfinished;
        m_state = Normal;
        break;
    case Normal:
    case Comment:
        break;
    }
    if (m_fault == None && (m_depth > 0 || m_inInlineDict))
        m_fault = Unfinished;
}

void ContentSyntax::append(const ContentSyntax& run)
{
    if (m_fault != None)
        return;
    if ((m_state != Normal && m_state != Comment) || m_depth > 0 || m_inInlineDict) {
        m_fault = Unfinished;
        return;
    }
    *this = run;
}
