// The memory stream over a global block: reads, writes, seeks, growth, clones and the block it hands back;
// its virtual table as Windows lays it out; GlobalReAlloc beneath it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <vcplatform/windows.h>

namespace {

// Releases a stream when the test is done with it.
struct StreamRef {
    // Holds the one reference that CreateStreamOnHGlobal or Clone hands out; it stays null if the
    // call fails, and then nothing is released.
    IStream* stream = nullptr;
    ~StreamRef() {
        if (stream) stream->Release();
    }
};

// Reads the whole content through the global block and not through Read, so the stream's position
// stays where it was and a test can call this between writes and seeks. The block still belongs to
// the stream and must not be freed here.
std::string stream_text(IStream* stream) {
    STATSTG facts{};
    EXPECT_EQ(stream->Stat(&facts, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(facts.type, static_cast<DWORD>(STGTY_STREAM));
    // STATFLAG_DEFAULT asks for the name as well; a null name means there is no string for the
    // caller to free.
    EXPECT_EQ(facts.pwcsName, nullptr);
    HGLOBAL block = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    // The block may be larger than the stream, so the length of the text comes from Stat and not
    // from GlobalSize.
    EXPECT_GE(GlobalSize(block), facts.cbSize.QuadPart);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    // The explicit length keeps zero bytes inside the text, which the gap and SetSize tests
    // compare.
    std::string text(bytes, static_cast<std::size_t>(facts.cbSize.QuadPart));
    GlobalUnlock(block);
    return text;
}

LARGE_INTEGER offset(LONGLONG value) {
    LARGE_INTEGER o;
    o.QuadPart = value;
    return o;
}

TEST(MemoryStream, WritesGrowTheStreamAndReadsComeBackFromItsStart) {
    StreamRef s;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
    EXPECT_EQ(stream_text(s.stream), "");
    std::string written;
    // Many small writes force the block to grow: 18890 digits and 5000 commas make 23890 bytes.
    for (int i = 0; i < 5000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        ULONG put = 0;
        ASSERT_EQ(s.stream->Write(piece.data(), static_cast<ULONG>(piece.size()), &put), S_OK);
        ASSERT_EQ(put, piece.size());
        written += piece;
    }
    EXPECT_EQ(stream_text(s.stream), written);
    ULARGE_INTEGER position{};
    // Writing left the position at the end, so without this seek the read would return nothing.
    ASSERT_EQ(s.stream->Seek(offset(0), STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 0u);
    // Ten bytes more than were written, so the read runs into the end and must report the true
    // count with S_OK.
    std::string read(written.size() + 10, '\0');
    ULONG got = 0;
    ASSERT_EQ(s.stream->Read(&read[0], static_cast<ULONG>(read.size()), &got), S_OK);
    EXPECT_EQ(got, written.size());
    EXPECT_EQ(read.substr(0, got), written);
    // At the end a read answers nothing, and still succeeds.
    ASSERT_EQ(s.stream->Read(&read[0], 4, &got), S_OK);
    EXPECT_EQ(got, 0u);
}

TEST(MemoryStream, SeeksFromEachOriginAndRefusesBeforeTheStart) {
    StreamRef s;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
    ASSERT_EQ(s.stream->Write("abcdef", 6, nullptr), S_OK);
    // The rows run in order on one stream of six bytes, and a STREAM_SEEK_CUR row starts where the
    // row before it ended: 2, then 2 + 1 = 3. From the end, -6 reaches exactly 0 and -7 is
    // refused. Origin 3 is none of the three known ones. The last row goes past the end, which is
    // allowed, and leaves the position at 9 for the write after the loop.
    struct Case {
        LONGLONG move;
        DWORD origin;
        HRESULT result;
        ULONGLONG position;
    } cases[] = {
        {2, STREAM_SEEK_SET, S_OK, 2},
        {1, STREAM_SEEK_CUR, S_OK, 3},
        {-1, STREAM_SEEK_END, S_OK, 5},
        {-6, STREAM_SEEK_END, S_OK, 0},
        {-7, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 0},
        {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 0},
        {0, 3, STG_E_INVALIDFUNCTION, 0},
        {9, STREAM_SEEK_SET, S_OK, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move) + " from " + std::to_string(c.origin));
        ULARGE_INTEGER position{};
        EXPECT_EQ(s.stream->Seek(offset(c.move), c.origin, &position), c.result);
        // The position in a refused row is only a filler and is not compared.
        if (c.result == S_OK) {
            EXPECT_EQ(position.QuadPart, c.position);
        }
    }
    // Writing past the end fills the gap with zeros.
    ASSERT_EQ(s.stream->Write("z", 1, nullptr), S_OK);
    // Six letters, zeros at offsets 6 to 8 and the z at 9 make ten bytes; the length is given
    // because the literal holds zeros.
    EXPECT_EQ(stream_text(s.stream), std::string("abcdef\0\0\0z", 10));
}

TEST(MemoryStream, SetSizeCutsAndZeroExtends) {
    StreamRef s;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
    ASSERT_EQ(s.stream->Write("abcdef", 6, nullptr), S_OK);
    ULARGE_INTEGER size;
    size.QuadPart = 3;
    ASSERT_EQ(s.stream->SetSize(size), S_OK);
    EXPECT_EQ(stream_text(s.stream), "abc");
    // Growing again after the cut must show zeros, not the old "de" that may still lie in the
    // block.
    size.QuadPart = 5;
    ASSERT_EQ(s.stream->SetSize(size), S_OK);
    EXPECT_EQ(stream_text(s.stream), std::string("abc\0\0", 5));
}

TEST(MemoryStream, AHostsBlockIsReadAndFreedOnlyWhenAskedTo) {
    for (BOOL delete_on_release : {FALSE, TRUE}) {
        SCOPED_TRACE(delete_on_release);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
        std::memcpy(GlobalLock(block), "wxyz", 4);
        GlobalUnlock(block);
        IStream* stream = nullptr;
        // No size is passed: the stream takes its four bytes from the block itself.
        ASSERT_EQ(CreateStreamOnHGlobal(block, delete_on_release, &stream), S_OK);
        EXPECT_EQ(stream_text(stream), "wxyz");
        char read[4] = {};
        ULONG got = 0;
        ASSERT_EQ(stream->Read(read, 4, &got), S_OK);
        EXPECT_EQ(std::string(read, got), "wxyz");
        EXPECT_EQ(stream->Release(), 0u);
        // GlobalFlags answers 0x8000 for a handle that no longer names a block, so this must hold
        // exactly when the stream was told to free it.
        EXPECT_EQ(GlobalFlags(block) == 0x8000u, delete_on_release != FALSE);
        // Without delete on release the block still belongs to the caller, who has to free it.
        if (!delete_on_release) GlobalFree(block);
    }
    // Starts as a non-null value so that the null expected below proves the failed call cleared
    // it.
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(0x1234), TRUE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
}

TEST(MemoryStream, ClonesShareTheBytesAndKeepTheirOwnPosition) {
    StreamRef s, clone;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
    ASSERT_EQ(s.stream->Write("abc", 3, nullptr), S_OK);
    ASSERT_EQ(s.stream->Clone(&clone.stream), S_OK);
    // The clone starts at the original's position, 3, so this byte is appended and does not
    // overwrite the "a".
    ASSERT_EQ(clone.stream->Write("d", 1, nullptr), S_OK);
    EXPECT_EQ(stream_text(s.stream), "abcd");
    HGLOBAL first = nullptr, second = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(s.stream, &first), S_OK);
    ASSERT_EQ(GetHGlobalFromStream(clone.stream, &second), S_OK);
    EXPECT_EQ(first, second);
    ASSERT_EQ(clone.stream->Seek(offset(0), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER position{};
    // A move of 0 from the current position only reports it. It is still 3, so neither the clone's
    // write nor its seek moved the original.
    ASSERT_EQ(s.stream->Seek(offset(0), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3u);
}

TEST(MemoryStream, AnswersItsThreeInterfacesAndNoOther) {
    StreamRef s;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.stream), S_OK);
    for (const IID& iid : {IID_IUnknown, IID_ISequentialStream, IID_IStream}) {
        void* answer = nullptr;
        ASSERT_EQ(s.stream->QueryInterface(iid, &answer), S_OK);
        // One object answers for all three interfaces with the same pointer, as each extends the
        // one before it.
        EXPECT_EQ(answer, static_cast<void*>(s.stream));
        // A successful QueryInterface adds a reference; it is given back here so that StreamRef
        // drops the last one.
        static_cast<IUnknown*>(answer)->Release();
    }
    const IID other = {0x12345678u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // Pointing at itself makes the variable non-null, so the null below shows that a refusal
    // clears it.
    void* answer = &answer;
    EXPECT_EQ(s.stream->QueryInterface(other, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(s.stream->QueryInterface(IID_IStream, nullptr), E_POINTER);
    EXPECT_EQ(s.stream->LockRegion(ULARGE_INTEGER{}, ULARGE_INTEGER{}, 0), STG_E_INVALIDFUNCTION);
}

// A stream of the host's own is no memory stream of the system's.
struct HostStream final : IStream {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // Nothing is counted: the object lives on the test's stack, so Release must never delete it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The remaining methods exist only because every pure virtual needs a body before the struct
    // can be created.
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

TEST(MemoryStream, GetHGlobalFromStreamRefusesOtherStreams) {
    HostStream host;
    // Non-null at first, to show that the refusal sets it to null.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(GetHGlobalFromStream(&host, &block), E_INVALIDARG);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(GetHGlobalFromStream(nullptr, &block), E_INVALIDARG);
}

// What a C host sees: a pointer to a table of functions that take the interface pointer first, in Windows'
// order of the methods.
struct StreamTable {
    // The order of the members is the layout: three slots of IUnknown, two of ISequentialStream,
    // then those of IStream. Swapping two would call the wrong function through the table. The
    // pointers name no calling convention, so they fit only where STDMETHODCALLTYPE is the default
    // one.
    HRESULT (*QueryInterface)(IStream*, REFIID, void**);
    ULONG (*AddRef)(IStream*);
    ULONG (*Release)(IStream*);
    HRESULT (*Read)(IStream*, void*, ULONG, ULONG*);
    HRESULT (*Write)(IStream*, const void*, ULONG, ULONG*);
    HRESULT (*Seek)(IStream*, LARGE_INTEGER, DWORD, ULARGE_INTEGER*);
    HRESULT (*SetSize)(IStream*, ULARGE_INTEGER);
    HRESULT (*CopyTo)(IStream*, IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*);
    HRESULT (*Commit)(IStream*, DWORD);
    HRESULT (*Revert)(IStream*);
    HRESULT (*LockRegion)(IStream*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD);
    HRESULT (*UnlockRegion)(IStream*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD);
    HRESULT (*Stat)(IStream*, STATSTG*, DWORD);
    HRESULT (*Clone)(IStream*, IStream**);
};

TEST(MemoryStream, ItsTableIsWindowsOrderCalledWithTheInterfaceFirst) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    // The first word of the object is the pointer to its table, so the stream is read as a pointer
    // to a table pointer.
    const StreamTable* table = *reinterpret_cast<StreamTable* const*>(stream);
    // Creation gave one reference and this makes two; the two Release calls at the end return 1
    // and then 0, so no StreamRef is used here.
    EXPECT_EQ(table->AddRef(stream), 2u);
    ULONG put = 0;
    ASSERT_EQ(table->Write(stream, "table", 5, &put), S_OK);
    EXPECT_EQ(put, 5u);
    // From position 1 to the end at 5 there are four bytes, which fill the buffer exactly.
    ASSERT_EQ(table->Seek(stream, offset(1), STREAM_SEEK_SET, nullptr), S_OK);
    char read[4] = {};
    ULONG got = 0;
    ASSERT_EQ(table->Read(stream, read, 4, &got), S_OK);
    EXPECT_EQ(std::string(read, got), "able");
    STATSTG facts{};
    ASSERT_EQ(table->Stat(stream, &facts, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(facts.cbSize.QuadPart, 5u);
    EXPECT_EQ(table->Commit(stream, STGC_DEFAULT), S_OK);
    EXPECT_EQ(table->Release(stream), 1u);
    EXPECT_EQ(table->Release(stream), 0u);
}

TEST(GlobalReAlloc, KeepsTheBytesAndTheRulesOfMoving) {
    HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(moveable), "abc", 3);
    // Locked, a moveable block stays where it is.
    EXPECT_EQ(GlobalReAlloc(moveable, 100, GMEM_MOVEABLE), nullptr);
    // The lock has to be undone first, or the next call would be refused as well.
    GlobalUnlock(moveable);
    // A moveable block keeps its handle even if its bytes move. GMEM_ZEROINIT clears only the
    // added part, so 3 bytes kept and 3 zeros are compared below.
    ASSERT_EQ(GlobalReAlloc(moveable, 6, GMEM_MOVEABLE | GMEM_ZEROINIT), moveable);
    EXPECT_EQ(GlobalSize(moveable), 6u);
    EXPECT_EQ(std::memcmp(GlobalLock(moveable), "abc\0\0\0", 6), 0);
    GlobalUnlock(moveable);
    EXPECT_EQ(GlobalFree(moveable), nullptr);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 2);
    std::memcpy(fixed, "xy", 2);
    // The handle of a fixed block is its address, so without GMEM_MOVEABLE it may not move to
    // grow. The refusal leaves the block intact for the next call.
    EXPECT_EQ(GlobalReAlloc(fixed, 50, 0), nullptr);
    HGLOBAL moved = GlobalReAlloc(fixed, 50, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    // Only the two old bytes are compared: without GMEM_ZEROINIT the other 48 have no set value.
    EXPECT_EQ(std::memcmp(moved, "xy", 2), 0);
    EXPECT_EQ(GlobalSize(moved), 50u);
    // The old handle is dead only if the block really moved; otherwise it is the live block.
    if (moved != fixed) {
        EXPECT_EQ(GlobalFlags(fixed), 0x8000u);
    }
    EXPECT_EQ(GlobalFree(moved), nullptr);
    EXPECT_EQ(GlobalReAlloc(reinterpret_cast<HGLOBAL>(0x4321), 4, GMEM_MOVEABLE), nullptr);
}

}  // namespace
