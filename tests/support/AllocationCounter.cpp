#include "support/AllocationCounter.h"

#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <unwind.h>

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Bytes held through operator new by every thread, as the allocator sized the blocks.
std::atomic<std::size_t> liveBytes { 0 };

void* counted (void* p) noexcept
{
    if (p != nullptr)
        liveBytes.fetch_add (malloc_usable_size (p), std::memory_order_relaxed);

    return p;
}

thread_local bool armed = false;
thread_local std::size_t allocationsOnThisThread = 0;
thread_local std::size_t freesOnThisThread = 0;
thread_local std::size_t heapBlocksOnThisThread = 0;
thread_local std::size_t frameworkBlocksOnThisThread = 0;

void release (void* p) noexcept
{
    if (p == nullptr)
        return;

    if (armed)
        ++freesOnThisThread;

    liveBytes.fetch_sub (malloc_usable_size (p), std::memory_order_relaxed);
    std::free (p);
}

void* allocate (std::size_t size)
{
    if (armed)
        ++allocationsOnThisThread;

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return counted (p);

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (armed)
        ++allocationsOnThisThread;

    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return counted (p);

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

#if NV_COUNTS_HEAP_BLOCKS
namespace
{
//==================================================================================================
// Whose block is it? The framework's drawing (juce::Graphics, its software renderer, the path
// stroker) takes blocks of its own for every shape, glyph, clip and image it is asked to draw: its
// edge tables and clip regions, the paths its helpers build. A block is the framework's when the
// innermost function on the stack that is either the framework's drawing or the program's own code
// is the framework's drawing. Functions of the framework's other classes and of the standard
// library (a juce::Path growing, a std::vector reallocating) are walked through to whoever called
// them: their blocks belong to the caller.
enum class CodeKind : std::uint8_t { walkedThrough, own, frameworkDrawing };

struct CodeRange
{
    std::uintptr_t start = 0, end = 0;
    CodeKind kind = CodeKind::own;
    /** The function's mangled name, kept for the program's own functions only. */
    std::string name;
};

bool startsWith (std::string_view s, std::string_view prefix) noexcept
{
    return s.substr (0, prefix.size()) == prefix;
}

bool endsWith (std::string_view s, std::string_view suffix) noexcept
{
    return s.size() >= suffix.size() && s.substr (s.size() - suffix.size()) == suffix;
}

CodeKind kindOfFunction (std::string_view name, bool localToThisFile)
{
    // This file's own functions, and the allocation entry points it replaces.
    if (localToThisFile || startsWith (name, "_Zn") || startsWith (name, "_Zd"))
        return CodeKind::walkedThrough;

    if (! startsWith (name, "_Z"))
        return CodeKind::walkedThrough;     // C: the allocator, the C library, bundled C code

    for (const auto prefix : { "_ZN4juce8Graphics", "_ZNK4juce8Graphics", "_ZN4juce16RenderingHelpers",
                               "_ZNK4juce16RenderingHelpers", "_ZN4juce32LowLevelGraphicsSoftwareRenderer",
                               "_ZNK4juce32LowLevelGraphicsSoftwareRenderer", "_ZNK4juce14PathStrokeType",
                               "_ZN4juce14PathStrokeType", "_ZN4juce9EdgeTable", "_ZNK4juce10DropShadow",
                               "_ZN4juce10DropShadow" })
        if (startsWith (name, prefix))
            return CodeKind::frameworkDrawing;

    if (name.find ("21createLowLevelContextEv") != std::string_view::npos && startsWith (name, "_ZN4juce"))
        return CodeKind::frameworkDrawing;

    for (const auto prefix : { "_ZN4juce", "_ZNK4juce", "_ZZN4juce", "_ZZNK4juce", "_ZSt", "_ZNSt", "_ZNKSt",
                               "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx", "_ZN10__cxxabiv1", "_ZTh", "_ZTv", "_ZTc" })
        if (startsWith (name, prefix))
            return CodeKind::walkedThrough;

    return CodeKind::own;
}

/** The functions of the test binary with their kinds, in address order, read from its own symbol
    table. Empty until attributeFrameworkDrawing() has run (or when the binary has no table). */
std::vector<CodeRange> codeRanges;
std::atomic<bool> codeRangesReady { false };

std::uintptr_t loadBias()
{
    std::uintptr_t bias = 0;
    // The first object listed is the program itself.
    dl_iterate_phdr ([] (dl_phdr_info* info, std::size_t, void* out) {
        *static_cast<std::uintptr_t*> (out) = info->dlpi_addr;
        return 1;
    }, &bias);
    return bias;
}

void readCodeRanges()
{
    // Read in one go: the test binary is tens of megabytes, which a character iterator takes
    // seconds to copy.
    std::ifstream file ("/proc/self/exe", std::ios::binary | std::ios::ate);
    std::vector<char> bytes ((std::size_t) std::max<std::streamoff> (0, file.tellg()));
    file.seekg (0);

    if (! file.read (bytes.data(), (std::streamsize) bytes.size()))
        return;

    if (bytes.size() < sizeof (Elf64_Ehdr))
        return;

    const auto* header = reinterpret_cast<const Elf64_Ehdr*> (bytes.data());

    if (std::memcmp (header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_shoff + (std::size_t) header->e_shnum * sizeof (Elf64_Shdr) > bytes.size())
        return;

    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (bytes.data() + header->e_shoff);
    const auto bias = loadBias();

    for (int i = 0; i < header->e_shnum; ++i)
    {
        const auto& table = sections[i];

        if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum)
            continue;

        const auto& names = sections[table.sh_link];

        if (table.sh_offset + table.sh_size > bytes.size() || names.sh_offset + names.sh_size > bytes.size())
            continue;

        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (bytes.data() + table.sh_offset);
        const auto count = table.sh_size / sizeof (Elf64_Sym);
        bool inThisFile = false;

        for (std::size_t k = 0; k < count; ++k)
        {
            const auto& symbol = symbols[k];

            if (symbol.st_name >= names.sh_size)
                continue;

            const std::string_view name (bytes.data() + names.sh_offset + symbol.st_name);

            // Local symbols follow the name of the file they were compiled from.
            if (ELF64_ST_TYPE (symbol.st_info) == STT_FILE)
                inThisFile = endsWith (name, "AllocationCounter.cpp");

            if (ELF64_ST_TYPE (symbol.st_info) != STT_FUNC || symbol.st_size == 0 || symbol.st_shndx == SHN_UNDEF)
                continue;

            const bool local = ELF64_ST_BIND (symbol.st_info) == STB_LOCAL;
            const auto kind = kindOfFunction (name, local && inThisFile);
            codeRanges.push_back ({ bias + symbol.st_value, bias + symbol.st_value + symbol.st_size, kind,
                                    kind == CodeKind::own ? std::string (name) : std::string() });
        }
    }

    std::sort (codeRanges.begin(), codeRanges.end(),
               [] (const CodeRange& a, const CodeRange& b) { return a.start < b.start; });
}

/** The range holding an address, or null outside the program (a shared library). */
const CodeRange* rangeAt (std::uintptr_t address) noexcept
{
    const auto after = std::upper_bound (codeRanges.begin(), codeRanges.end(), address,
                                         [] (std::uintptr_t a, const CodeRange& r) { return a < r.start; });

    if (after == codeRanges.begin())
        return nullptr;

    const auto& range = *std::prev (after);
    return address < range.end ? &range : nullptr;
}

/** What the walk of one block's stack found: whose it is and, if the program's, which function. */
struct Finding
{
    CodeKind kind = CodeKind::own;     // a stack that tells nothing counts as the program's
    const CodeRange* site = nullptr;
};

_Unwind_Reason_Code classifyFrame (_Unwind_Context* context, void* result)
{
    const auto ip = (std::uintptr_t) _Unwind_GetIP (context);

    if (ip == 0)
        return _URC_END_OF_STACK;

    // The return address lies after the call; one byte back lies within the calling function.
    const auto* range = rangeAt (ip - 1);

    if (range == nullptr || range->kind == CodeKind::walkedThrough)
        return _URC_NO_REASON;

    auto& finding = *static_cast<Finding*> (result);
    finding.kind = range->kind;
    finding.site = range;
    return _URC_NORMAL_STOP;
}

/** The functions of the program that took blocks on this thread, with how many: a fixed table, so
    that keeping it takes none. */
struct OwnSite
{
    const CodeRange* site = nullptr;
    std::size_t blocks = 0;
};

thread_local std::array<OwnSite, 64> ownSites {};

thread_local bool walking = false;
/** Blocks are told apart only on the threads that asked for it: a walk of the stack for every
    block is slow, and other tests count on other threads. */
thread_local bool attributingHere = false;

/** Counts a block taken on this thread while a counter is armed. */
void noteHeapBlock() noexcept
{
    if (! armed)
        return;

    ++heapBlocksOnThisThread;

    if (walking || ! attributingHere || ! codeRangesReady.load (std::memory_order_acquire))
        return;

    walking = true;
    Finding finding;
    _Unwind_Backtrace (classifyFrame, &finding);
    walking = false;

    if (finding.kind == CodeKind::frameworkDrawing)
    {
        ++frameworkBlocksOnThisThread;
        return;
    }

    for (auto& entry : ownSites)
    {
        if (entry.site == finding.site || entry.site == nullptr)
        {
            entry.site = finding.site;
            ++entry.blocks;
            return;
        }
    }
}
} // namespace

// glibc's own allocator, under the names it keeps for exactly this: defining malloc and friends
// here replaces them for every library the binary loads (the framework's paths, images and
// edge tables take their memory this way, not through operator new), and they forward here.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size)
{
    noteHeapBlock();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteHeapBlock();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteHeapBlock();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteHeapBlock();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    return memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    void* p = memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *out = p;
    return 0;
}
}
#endif

namespace nvtest
{
AllocationCounter::AllocationCounter()
    : startCount (allocationsOnThisThread), startFrees (freesOnThisThread), startBlocks (heapBlocksOnThisThread),
      startFrameworkBlocks (frameworkBlocksOnThisThread), wasArmed (armed)
{
    armed = true;
}

AllocationCounter::~AllocationCounter()
{
    armed = wasArmed;
}

std::size_t AllocationCounter::count() const
{
    return allocationsOnThisThread - startCount;
}

std::size_t AllocationCounter::heapBlocks() const
{
    return heapBlocksOnThisThread - startBlocks;
}

std::size_t AllocationCounter::frameworkBlocks() const
{
    return frameworkBlocksOnThisThread - startFrameworkBlocks;
}

std::size_t AllocationCounter::ownBlocks() const
{
    return heapBlocks() - frameworkBlocks();
}

std::string AllocationCounter::ownBlockSites()
{
    std::string text;
#if NV_COUNTS_HEAP_BLOCKS
    const bool wasArmedHere = armed;
    armed = false;

    for (const auto& entry : ownSites)
    {
        if (entry.blocks == 0)
            break;

        std::string name = entry.site != nullptr ? entry.site->name : std::string ("(no function of the program)");
        int status = 0;

        if (char* readable = abi::__cxa_demangle (name.c_str(), nullptr, nullptr, &status))
        {
            name = readable;
            std::free (readable);
        }

        text += "  " + std::to_string (entry.blocks) + "  " + name + "\n";
    }

    ownSites = {};
    armed = wasArmedHere;
#endif
    return text;
}

bool AllocationCounter::attributeFrameworkDrawing()
{
#if NV_COUNTS_HEAP_BLOCKS
    static const bool ready = [] {
        const bool wasArmedHere = armed;
        armed = false;
        readCodeRanges();
        // The unwinder loads its library on first use: that happens now, not inside a count.
        Finding finding;
        _Unwind_Backtrace (classifyFrame, &finding);
        armed = wasArmedHere;
        codeRangesReady.store (! codeRanges.empty(), std::memory_order_release);
        return ! codeRanges.empty();
    }();
    attributingHere = ready;
    return ready;
#else
    return false;
#endif
}

std::size_t AllocationCounter::frees() const
{
    return freesOnThisThread - startFrees;
}

std::size_t AllocationCounter::liveBytes()
{
    return ::liveBytes.load (std::memory_order_relaxed);
}
} // namespace nvtest
