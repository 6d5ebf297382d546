// The copying import of a 24-megapixel host DIB, beside a memcpy of the same bytes as the reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Vellumcraft.h"

namespace {

constexpr LONG width = 6000, height = 4000;  // 24 megapixels
constexpr std::size_t stride = (3 * width + 3) & ~3;
constexpr std::size_t dib_bytes = sizeof(BITMAPINFOHEADER) + stride * height;

// A 24-bit host DIB with a pattern in every byte.
HGLOBAL make_host_dib() {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, dib_bytes);
    auto* p = static_cast<BYTE*>(GlobalLock(handle));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = header.biYPelsPerMeter = 11811;
    std::memcpy(p, &header, sizeof header);
    for (std::size_t i = sizeof header; i < dib_bytes; ++i) p[i] = static_cast<BYTE>(i * 131u >> 3);
    GlobalUnlock(handle);
    return handle;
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
