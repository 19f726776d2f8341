// VarWideToAnsi over a two-dimensional [0..1, 0..49999] array of 100,000
// short Chinese wide texts at code page 936, and VarAnsiToWide over the same
// texts as 936 bytes, beside loops of raw iconv calls doing the same
// conversions per text into reused buffers.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/text/code_page.h"
#include "platform/variant/variant.h"
#include "runtime/variant_utils.h"

namespace {

// There are two rows of 50,000 columns, giving kTexts = 100,000, the per-iteration item count
// reported by every benchmark.
constexpr int kColumns = 50000;
constexpr int kTexts = 2 * kColumns;

// Picks one of four words by i mod 4, then appends the decimal digits of i as UTF-16 units. For
// example, i = 6 gives kWords[2] followed by u"6". The longest text, a seven-character word plus
// "99999", is 12 units.
std::u16string SampleText(int i) {
  static const char16_t* const kWords[] = {u"选择间距编号", u"物料需求计划", u"报表条件",
                                           u"采购订单明细表"};
  std::u16string text = kWords[i % 4];
  for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
  return text;
}

// Element (i, j) holds text j*2+i, so each of the 100,000 texts appears once; for example, (1, 3)
// holds text 7. The static is built on first use, before the timed loop starts.
const qv::Variant& SampleArray() {
  static const qv::Variant array = [] {
    qv::Variant v = qv::VarArrayCreate({0, 1, 0, kColumns - 1});
    for (int j = 0; j < kColumns; ++j) {
      for (int i = 0; i < 2; ++i) v.At(i, j) = SampleText(j * 2 + i);
    }
    return v;
  }();
  return array;
}

// Holds the same texts in the same numbering, so the raw loop converts exactly what the array
// holds.
const std::vector<std::u16string>& SampleTexts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> all;
    all.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) all.push_back(SampleText(i));
    return all;
  }();
  return texts;
}

// Holds each text already converted to code page 936 and stored as a narrow Variant; this is the
// input for VarAnsiToWide.
const qv::Variant& SampleNarrowArray() {
  static const qv::Variant array = [] {
    qv::Variant v = qv::VarArrayCreate({0, 1, 0, kColumns - 1});
    for (int j = 0; j < kColumns; ++j) {
      for (int i = 0; i < 2; ++i)
        v.At(i, j) = qv::Variant::Narrow(qv::Utf16ToCodePage(SampleText(j * 2 + i), 936));
    }
    return v;
  }();
  return array;
}

const std::vector<std::string>& SampleBytes() {
  static const std::vector<std::string> bytes = [] {
    std::vector<std::string> all;
    all.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) all.push_back(qv::Utf16ToCodePage(SampleText(i), 936));
    return all;
  }();
  return bytes;
}

// Makes a single iconv call and returns the bytes written as outBytes minus what is left. The
// return value of iconv is not read. The const_cast is needed because iconv's input pointer is not
// const.
size_t RawIconv(iconv_t cd, const void* in, size_t inBytes, void* out, size_t outBytes) {
  char* src = static_cast<char*>(const_cast<void*>(in));
  char* dst = static_cast<char*>(out);
  size_t left = outBytes;
  iconv(cd, &src, &inBytes, &dst, &left);
  return outBytes - left;
}

void BM_VarAnsiToWide(benchmark::State& state) {
  qv::SetAnsiCodePage(936);
  const qv::Variant& input = SampleNarrowArray();
  for (auto _ : state) {
    qv::Variant result = ravlet::VarAnsiToWide(input, 936);
    benchmark::DoNotOptimize(result);
  }
  // Counting 100,000 items per iteration makes the report show texts converted per second.
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VarAnsiToWide)->Unit(benchmark::kMillisecond);

void BM_RawIconvAnsiToWide(benchmark::State& state) {
  const std::vector<std::string>& texts = SampleBytes();
  // The descriptor is opened once, outside the loop, so only the per-text conversions are timed.
  iconv_t widen = iconv_open("UTF-16LE", "CP936");
  char16_t wide[256];
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // 256 units is 512 bytes, well above the 24 bytes the longest 12-unit text needs in UTF-16.
      const size_t n = RawIconv(widen, text.data(), text.size(), wide, sizeof wide);
      benchmark::DoNotOptimize(n);
    }
    // ClobberMemory makes the writes into the buffer count as observable, so the conversions are
    // not optimized away.
    benchmark::ClobberMemory();
  }
  iconv_close(widen);
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_RawIconvAnsiToWide)->Unit(benchmark::kMillisecond);

void BM_VarWideToAnsi(benchmark::State& state) {
  qv::SetAnsiCodePage(936);
  const qv::Variant& input = SampleArray();
  for (auto _ : state) {
    qv::Variant result = ravlet::VarWideToAnsi(input, 936);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VarWideToAnsi)->Unit(benchmark::kMillisecond);

void BM_RawIconvWideToAnsi(benchmark::State& state) {
  const std::vector<std::u16string>& texts = SampleTexts();
  iconv_t narrow = iconv_open("CP936", "UTF-16LE");
  char bytes[256];
  for (auto _ : state) {
    for (const std::u16string& text : texts) {
      // iconv counts bytes, and each char16_t is two bytes, so a 12-unit text is passed as 24
      // bytes.
      const size_t n = RawIconv(narrow, text.data(), text.size() * 2, bytes, sizeof bytes);
      benchmark::DoNotOptimize(n);
    }
    benchmark::ClobberMemory();
  }
  iconv_close(narrow);
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_RawIconvWideToAnsi)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
