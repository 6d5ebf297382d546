// The copying import of a 24-megapixel host DIB, beside a memcpy of the same bytes as the reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Vellumcraft.h"
#include "output_page.h"

namespace {

constexpr std::size_t dib_bytes = sizeof(BITMAPINFOHEADER) + vcbench::page_bytes;

// A 24-bit host DIB of 24 megapixels with a pattern in every byte, fill bytes included.
HGLOBAL make_host_dib() {
    std::vector<BYTE> rows(vcbench::page_bytes);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<BYTE>((i + sizeof(BITMAPINFOHEADER)) * 131u >> 3);
    return vcbench::page_host_dib(rows);
}

struct HostDib {
    HGLOBAL handle = make_host_dib();
    ~HostDib() { GlobalFree(handle); }
};

HostDib& host() {
    static HostDib dib;
    return dib;
}

void BM_CopyingImport(benchmark::State& state) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft image;
    for (auto _ : state) {
        if (image.image_import_DIB(host().handle) != Vellumcrafting::status_ok) state.SkipWithError("import failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dib_bytes));
}

void BM_MemcpyReference(benchmark::State& state) {
    std::vector<BYTE> target(dib_bytes);
    const auto* source = static_cast<const BYTE*>(GlobalLock(host().handle));
    for (auto _ : state) {
        std::memcpy(target.data(), source, dib_bytes);
        benchmark::ClobberMemory();
    }
    GlobalUnlock(host().handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dib_bytes));
}

// The same copy into memory fresh from the allocator each time, as the import's new block is.
void BM_MemcpyIntoFreshBlockReference(benchmark::State& state) {
    const auto* source = static_cast<const BYTE*>(GlobalLock(host().handle));
    for (auto _ : state) {
        HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, dib_bytes);
        std::memcpy(block, source, dib_bytes);
        benchmark::ClobberMemory();
        GlobalFree(block);
    }
    GlobalUnlock(host().handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dib_bytes));
}

BENCHMARK(BM_CopyingImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyIntoFreshBlockReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
