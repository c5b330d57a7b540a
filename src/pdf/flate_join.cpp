#include "pdf/flate_join.h"

#include <algorithm>
#include <climits>
#include <utility>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// --- Check value -------------------------------------------------------------------
// The Adler-32 of zlib streams (what zlib's adler32 computes), 32 bytes a step
// where the processor has the instructions for it: every page's content is
// checked once as it is read, and the library's own loop takes a good share
// of a run.

constexpr uint32_t kAdlerBase = 65521;
constexpr size_t kAdlerMax = 5552;  // bytes before the sums must be reduced

#if defined(__x86_64__)
__attribute__((target("ssse3"))) uint32_t adlerWide(uint32_t adler, const unsigned char*& p, size_t& n)
{
    uint32_t s1 = adler & 0xFFFF;
    uint32_t s2 = adler >> 16;
    const __m128i weightsHigh = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weightsLow = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    size_t blocks = n / 32;
    n -= blocks * 32;
    while (blocks) {
        size_t count = std::min(blocks, kAdlerMax / 32);
        blocks -= count;
        // s1 before each block, added up (times 32 at the end), the bytes'
        // sum, and their sum weighted by their distance from the block's end.
        __m128i before = _mm_set_epi32(0, 0, 0, int(s1 * uint32_t(count)));
        __m128i sum = zero;
        __m128i weighted = _mm_set_epi32(0, 0, 0, int(s2));
        do {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            before = _mm_add_epi32(before, sum);
            sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(a, weightsHigh), ones));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(b, weightsLow), ones));
            p += 32;
        } while (--count);
        weighted = _mm_add_epi32(weighted, _mm_slli_epi32(before, 5));
        const auto total = [](__m128i v) {
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
            return uint32_t(_mm_cvtsi128_si32(v));
        };
        s1 = (s1 + total(sum)) % kAdlerBase;
        s2 = total(weighted) % kAdlerBase;
    }
    return (s2 << 16) | s1;
}
#endif

uint32_t checkValue(uint32_t adler, const unsigned char* data, size_t size)
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("ssse3");
    if (wide && size >= 64)
        adler = adlerWide(adler, data, size);  // leaves the last bytes (fewer than 32)
#endif
    return uint32_t(adler32_z(adler, data, size));
}

}  // namespace

// --- Reading ------------------------------------------------------------------------

FlateReader::FlateReader()
{
    m_ok = inflateInit2(&m_z, -15) == Z_OK;
}

FlateReader::~FlateReader()
{
    if (m_ok)
        inflateEnd(&m_z);
}

FlateReader::Result FlateReader::read(const unsigned char* data, size_t size, const Sink& sink, FlateLayout& layout)
{
    layout = FlateLayout();
    if (!m_ok || size < 3 || size > UINT_MAX)
        return Bad;
    // The zlib header: deflate, a window of at most 32 KB, no preset dictionary.
    const unsigned cmf = data[0];
    const unsigned flg = data[1];
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20))
        return Bad;
    if (inflateReset(&m_z) != Z_OK)
        return Bad;
    m_z.next_in = const_cast<Bytef*>(data + 2);  // raw inflate: the header is checked here
    m_z.avail_in = uInt(size - 2);
    // The final-block mark is the first bit of a block's header: that of the
    // first block is the lowest bit of the first byte after the zlib header.
    size_t headerByte = 2;
    uint8_t headerMask = 1;
    uLong adler = adler32(0, nullptr, 0);
    uint64_t length = 0;
    unsigned char buf[16384];
    for (;;) {
        m_z.next_out = buf;
        m_z.avail_out = sizeof buf;
        // Z_BLOCK: stop at each block's end, where the position in the bit
        // stream is known.
        const int r = inflate(&m_z, Z_BLOCK);
        const size_t got = sizeof buf - m_z.avail_out;
        if (got) {
            sink(buf, got);
            adler = checkValue(uint32_t(adler), buf, got);
            length += got;
        }
        if (r == Z_BUF_ERROR)
            return Partial;  // the data ends before the last block does
        if (r != Z_OK && r != Z_STREAM_END)
            return Bad;
        if (!(m_z.data_type & 128)) {
            if (r == Z_STREAM_END)
                return Bad;
            continue;  // not at a block's end
        }
        const size_t used = size_t(m_z.next_in - data);
        const unsigned spare = unsigned(m_z.data_type & 7);  // unused high bits of byte used - 1
        if (m_z.data_type & 64) {
            // The final block has ended. A check value that is there must be
            // right: a wrong one is damage that is reported elsewhere.
            if (!(data[headerByte] & headerMask))
                return Bad;
            if (size - used >= 4) {
                const uLong stored = (uLong(data[used]) << 24) | (uLong(data[used + 1]) << 16) |
                                     (uLong(data[used + 2]) << 8) | uLong(data[used + 3]);
                if (stored != adler)
                    return Bad;
            }
            layout.end = used;
            layout.finalByte = headerByte;
            layout.finalMask = headerMask;
            layout.spareBits = uint8_t(spare);
            layout.adler = uint32_t(adler);
            layout.length = length;
            layout.size = size;
            return Complete;
        }
        // The next block's header starts at the first unused bit.
        if (spare) {
            headerByte = used - 1;
            headerMask = uint8_t(0x100 >> spare);
        } else {
            headerByte = used;
            headerMask = 1;
        }
        if (headerByte >= size)
            return Partial;
    }
}

// --- Writing -----------------------------------------------------------------------

bool initSmallDeflater(z_stream& z)
{
    z = z_stream{};
    return deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -12, 4, Z_DEFAULT_STRATEGY) == Z_OK;
}

FlateWriter::FlateWriter(z_stream& deflater, Sink sink)
    : m_z(deflater), m_sink(std::move(sink)), m_adler(adler32(0, nullptr, 0))
{
    static const unsigned char header[2] = {0x78, 0x9C};
    m_sink(header, 2);
    m_failed = deflateReset(&m_z) != Z_OK;
}

void FlateWriter::deflateSome(const unsigned char* data, size_t size, int flush)
{
    unsigned char buf[4096];
    do {
        const size_t chunk = std::min<size_t>(size, 1u << 30);
        m_z.next_in = const_cast<Bytef*>(data);
        m_z.avail_in = uInt(chunk);
        data += chunk;
        size -= chunk;
        const int mode = size ? Z_NO_FLUSH : flush;
        do {
            m_z.next_out = buf;
            m_z.avail_out = sizeof buf;
            if (deflate(&m_z, mode) == Z_STREAM_ERROR) {
                m_failed = true;
                return;
            }
            const size_t n = sizeof buf - m_z.avail_out;
            if (n)
                m_sink(buf, n);
        } while (m_z.avail_out == 0);
    } while (size);
}

void FlateWriter::text(std::string_view bytes)
{
    if (bytes.empty() || m_failed)
        return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    m_adler = checkValue(uint32_t(m_adler), data, bytes.size());
    deflateSome(data, bytes.size(), Z_NO_FLUSH);
    m_pending = true;
}

void FlateWriter::splice(const unsigned char* zlib, const FlateLayout& layout)
{
    if (m_failed || layout.end < 3 || layout.finalByte < 2 || layout.finalByte >= layout.end)
        return;
    // End what was compressed here on a byte boundary, without a final mark,
    // and start afresh after the copied blocks: they are not in the
    // compressor's window.
    endCompressed();
    const size_t last = layout.end - 1;
    size_t from = 2;
    auto copyTo = [&](size_t to) {
        if (to > from)
            m_sink(zlib + from, to - from);
        from = to;
    };
    copyTo(layout.finalByte);
    if (layout.finalByte < last) {
        const unsigned char b = zlib[layout.finalByte] & uint8_t(~layout.finalMask);
        m_sink(&b, 1);
        from = layout.finalByte + 1;
        copyTo(last);
    }
    unsigned char b = zlib[last];
    if (last == layout.finalByte)
        b &= uint8_t(~layout.finalMask);
    b &= uint8_t(0xFF >> layout.spareBits);
    m_sink(&b, 1);
    if (layout.spareBits) {
        // Back to a byte boundary with an empty stored block: three header
        // bits (not final, stored), padding, then lengths 0 and ~0. When fewer
        // than three bits are left, the header runs into one more byte.
        static const unsigned char empty[5] = {0x00, 0x00, 0x00, 0xFF, 0xFF};
        if (layout.spareBits < 3)
            m_sink(empty, 5);
        else
            m_sink(empty + 1, 4);
    }
    m_adler = adler32_combine(m_adler, layout.adler, z_off_t(layout.length));
}

bool packText(z_stream& deflater, std::string_view text, PackedText& packed)
{
    packed = PackedText();
    packed.length = text.size();
    packed.adler = uint32_t(checkValue(uint32_t(adler32(0, nullptr, 0)), reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size()));
    if (text.empty())
        return true;
    if (deflateReset(&deflater) != Z_OK)
        return false;
    FlateWriter w(deflater, [&packed](const unsigned char* d, size_t n) {
        packed.deflated.append(reinterpret_cast<const char*>(d), n);
    });
    packed.deflated.clear();  // the zlib header the writer began with
    w.text(text);
    w.deflateSome(nullptr, 0, Z_SYNC_FLUSH);
    return !w.m_failed && deflateReset(&deflater) == Z_OK;
}

// Ends what was compressed here on a byte boundary, without a final mark;
// the compressor starts afresh after what is copied next, which is not in
// its window.
void FlateWriter::endCompressed()
{
    if (m_pending) {
        deflateSome(nullptr, 0, Z_SYNC_FLUSH);
        if (deflateReset(&m_z) != Z_OK)
            m_failed = true;
        m_pending = false;
    }
}

void FlateWriter::plain(std::string_view bytes)
{
    if (m_failed || bytes.empty())
        return;
    endCompressed();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    m_adler = checkValue(uint32_t(m_adler), data, bytes.size());
    for (size_t left = bytes.size(); left > 0;) {
        const size_t n = std::min<size_t>(left, 0xFFFF);
        // A stored block, not final: its header bits and padding, then the
        // length and its complement.
        const unsigned char head[5] = {0x00, uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)};
        m_sink(head, 5);
        m_sink(data, n);
        data += n;
        left -= n;
    }
}

void FlateWriter::packed(const PackedText& text)
{
    if (m_failed || text.length == 0)
        return;
    endCompressed();
    m_sink(reinterpret_cast<const unsigned char*>(text.deflated.data()), text.deflated.size());
    m_adler = adler32_combine(m_adler, text.adler, z_off_t(text.length));
}

bool FlateWriter::finish()
{
    if (m_failed) {
    } else if (m_pending) {
        deflateSome(nullptr, 0, Z_FINISH);
    } else {
        // After copied blocks, on a byte boundary: an empty final block of
        // fixed codes (its header bits and the end-of-block code).
        static const unsigned char last[2] = {0x03, 0x00};
        m_sink(last, 2);
    }
    const unsigned char check[4] = {uint8_t(m_adler >> 24), uint8_t(m_adler >> 16), uint8_t(m_adler >> 8),
                                    uint8_t(m_adler)};
    m_sink(check, 4);
    return !m_failed;
}

// --- Short texts --------------------------------------------------------------------

TextPack::TextPack()
{
    m_defOk = initSmallDeflater(m_def);
    m_infOk = inflateInit2(&m_inf, -12) == Z_OK;
}

TextPack::~TextPack()
{
    if (m_defOk)
        deflateEnd(&m_def);
    if (m_infOk)
        inflateEnd(&m_inf);
}

bool TextPack::add(std::string_view text, Ref& ref)
{
    if (!m_defOk || text.size() > (1u << 30))
        return false;
    if (m_dictionary.empty())
        m_dictionary.assign(text.substr(text.size() > 4096 ? text.size() - 4096 : 0));
    if (deflateReset(&m_def) != Z_OK)
        return false;
    if (!m_dictionary.empty() &&
        deflateSetDictionary(&m_def, reinterpret_cast<const Bytef*>(m_dictionary.data()), uInt(m_dictionary.size())) != Z_OK)
        return false;
    std::string packed(deflateBound(&m_def, uLong(text.size())) + 16, '\0');
    m_def.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    m_def.avail_in = uInt(text.size());
    m_def.next_out = reinterpret_cast<Bytef*>(packed.data());
    m_def.avail_out = uInt(packed.size());
    if (deflate(&m_def, Z_FINISH) != Z_STREAM_END)
        return false;
    const size_t written = packed.size() - m_def.avail_out;
    // Chunks of a fixed size hold the texts, so that the store does not keep
    // room to grow into.
    constexpr size_t chunkSize = 16384;
    if (m_chunks.empty() || m_chunks.back().capacity() - m_chunks.back().size() < written) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(std::max(chunkSize, written));
    }
    std::string& chunk = m_chunks.back();
    ref.chunk = uint32_t(m_chunks.size() - 1);
    ref.offset = uint32_t(chunk.size());
    chunk.append(packed.data(), written);
    ref.size = uint32_t(written);
    ref.length = uint32_t(text.size());
    return true;
}

size_t TextPack::bytes() const
{
    size_t n = m_dictionary.capacity();
    for (const std::string& c : m_chunks)
        n += c.capacity();
    return n;
}

bool TextPack::get(const Ref& ref, std::string& text)
{
    text.assign(ref.length, '\0');
    if (!m_infOk || ref.chunk >= m_chunks.size() || size_t(ref.offset) + ref.size > m_chunks[ref.chunk].size() ||
        inflateReset(&m_inf) != Z_OK)
        return false;
    if (!m_dictionary.empty() &&
        inflateSetDictionary(&m_inf, reinterpret_cast<const Bytef*>(m_dictionary.data()), uInt(m_dictionary.size())) != Z_OK)
        return false;
    m_inf.next_in = reinterpret_cast<Bytef*>(m_chunks[ref.chunk].data() + ref.offset);
    m_inf.avail_in = ref.size;
    // One byte more than expected, so that a longer text is noticed.
    std::string buf(size_t(ref.length) + 1, '\0');
    m_inf.next_out = reinterpret_cast<Bytef*>(buf.data());
    m_inf.avail_out = uInt(buf.size());
    if (inflate(&m_inf, Z_FINISH) != Z_STREAM_END || m_inf.total_out != ref.length)
        return false;
    buf.resize(ref.length);
    text = std::move(buf);
    return true;
}
