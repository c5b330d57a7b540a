// Developer's tool: a damaged copy of a PDF, for the mutation harness
// (scripts/mutate_pdfs.sh).
//
//   pdf_mutate INPUT.pdf OUTPUT.pdf SEED
//
// The same input and seed always give the same copy. Each copy takes one to
// four changes, each of one kind: bytes overwritten, a number replaced by an
// extreme one, a keyword or delimiter swapped for another, a name swapped for
// another that PDF readers give meaning to, a range of bytes removed or
// repeated, or the file cut short. The kind and place of each change are
// printed, one line each.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

const char* const kNumbers[] = {"0",          "-1",  "-0",        "2147483647", "2147483648",
                                "-2147483649", "1e308", "99999999999999999999999", "0.0000001",
                                "9.9.9",      "-.",  "4294967296", "65536"};
const char* const kTokens[] = {"obj",   "endobj", "stream", "endstream", "R",  "<<", ">>", "[",    "]",
                               "xref",  "trailer", "startxref", "q",     "Q",  "cm", "BT", "ET",   "Tf",
                               "Do",    "re",     "(",      ")",         "<",  ">",  "%",  "null", "true"};
const char* const kNames[] = {"/Type",     "/Page",     "/Pages",  "/Kids",    "/Count",   "/Parent",
                              "/Contents", "/Resources", "/Length", "/Filter",  "/FlateDecode",
                              "/MediaBox", "/CropBox",  "/Rotate", "/Font",    "/XObject", "/Root",
                              "/Size",     "/Prev",     "/Encrypt", "/ObjStm", "/DecodeParms", "/Annots",
                              "/AcroForm", "/Subtype",  "/Form",   "/Matrix",  "/BBox"};

bool isDelimiter(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0' || c == '(' || c == ')'
        || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%';
}

// Start and length of the token that begins at or after `from` and whose
// first character satisfies `starts`; the length is 0 when there is none.
template <typename Pred>
std::pair<size_t, size_t> tokenAfter(const Bytes& data, size_t from, Pred starts)
{
    for (size_t i = from; i < data.size(); ++i) {
        if (!starts(data[i]) || (i > 0 && !isDelimiter(data[i - 1]) && data[i] != '/'))
            continue;
        size_t end = i + 1;
        while (end < data.size() && !isDelimiter(data[end]))
            ++end;
        return {i, end - i};
    }
    return {0, 0};
}

template <size_t N>
const char* pick(std::mt19937_64& rng, const char* const (&list)[N])
{
    return list[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

void mutateOnce(Bytes& data, std::mt19937_64& rng)
{
    if (data.empty()) {
        data = "%PDF-1.4\n";
        return;
    }
    const auto at = [&] { return std::uniform_int_distribution<size_t>(0, data.size() - 1)(rng); };
    const int kind = std::uniform_int_distribution<int>(0, 7)(rng);
    switch (kind) {
    case 0: {  // bytes overwritten
        const size_t start = at();
        const size_t count = std::uniform_int_distribution<size_t>(1, 8)(rng);
        for (size_t i = start; i < data.size() && i < start + count; ++i)
            data[i] = char(std::uniform_int_distribution<int>(0, 255)(rng));
        std::printf("bytes %zu+%zu overwritten\n", start, count);
        break;
    }
    case 1: {  // a number replaced
        const auto [pos, len] = tokenAfter(data, at(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
        if (!len)
            return mutateOnce(data, rng);
        const char* number = pick(rng, kNumbers);
        data.replace(pos, len, number);
        std::printf("number at %zu replaced by %s\n", pos, number);
        break;
    }
    case 2: {  // a keyword or delimiter swapped
        const size_t from = at();
        const char* wanted = pick(rng, kTokens);
        const size_t pos = data.find(wanted, from);
        if (pos == Bytes::npos)
            return mutateOnce(data, rng);
        const char* other = pick(rng, kTokens);
        data.replace(pos, std::char_traits<char>::length(wanted), other);
        std::printf("\"%s\" at %zu replaced by \"%s\"\n", wanted, pos, other);
        break;
    }
    case 3: {  // a name swapped
        const auto [pos, len] = tokenAfter(data, at(), [](char c) { return c == '/'; });
        if (!len)
            return mutateOnce(data, rng);
        const char* name = pick(rng, kNames);
        data.replace(pos, len, name);
        std::printf("name at %zu replaced by %s\n", pos, name);
        break;
    }
    case 4: {  // a range removed
        const size_t start = at();
        const size_t count = std::uniform_int_distribution<size_t>(1, 256)(rng);
        data.erase(start, count);
        std::printf("bytes %zu+%zu removed\n", start, count);
        break;
    }
    case 5: {  // a range repeated
        const size_t start = at();
        const size_t count = std::min<size_t>(std::uniform_int_distribution<size_t>(1, 512)(rng), data.size() - start);
        const size_t times = std::uniform_int_distribution<size_t>(1, 4)(rng);
        const Bytes piece = data.substr(start, count);
        for (size_t i = 0; i < times; ++i)
            data.insert(start, piece);
        std::printf("bytes %zu+%zu repeated %zu times\n", start, count, times);
        break;
    }
    case 6: {  // cut short
        const size_t length = at();
        data.resize(length);
        std::printf("cut at %zu\n", length);
        break;
    }
    default: {  // a digit of a cross-reference offset or a length changed
        const char* key = std::uniform_int_distribution<int>(0, 1)(rng) ? "/Length " : "startxref";
        const size_t pos = data.find(key, at());
        if (pos == Bytes::npos)
            return mutateOnce(data, rng);
        const auto [npos, nlen] = tokenAfter(data, pos + std::char_traits<char>::length(key),
                                             [](char c) { return c >= '0' && c <= '9'; });
        if (!nlen)
            return mutateOnce(data, rng);
        const size_t digit = npos + std::uniform_int_distribution<size_t>(0, nlen - 1)(rng);
        data[digit] = char('0' + std::uniform_int_distribution<int>(0, 9)(rng));
        std::printf("%s value at %zu changed\n", key, npos);
        break;
    }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: pdf_mutate INPUT.pdf OUTPUT.pdf SEED\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::mt19937_64 rng(std::stoull(argv[3]));
    const int changes = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < changes; ++i)
        mutateOnce(data, rng);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    return out ? 0 : 2;
}
