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
