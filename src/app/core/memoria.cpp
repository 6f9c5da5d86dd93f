#include "memoria.h"

#include <cstdint>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace memoria {

namespace {

// Whole pages of read-only library data, [first, second).
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> &paginasSoltables()
{
    static std::vector<std::pair<std::uintptr_t, std::uintptr_t>> paginas;
    return paginas;
}

} // namespace

void devolverAlSistema()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void soltarAlQuedarQuieto(const void *datos, std::size_t bytes)
{
#if defined(__GLIBC__)
    // Only pages mapped from a library's file can be read again from it; a copy on the heap
    // would be lost.
    Dl_info info{};
    if (!datos || bytes == 0 || !dladdr(datos, &info))
        return;
    const auto pagina = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto desde = (std::uintptr_t(datos) + pagina - 1) & ~(pagina - 1);
    const auto hasta = (std::uintptr_t(datos) + bytes) & ~(pagina - 1);
    if (hasta > desde)
        paginasSoltables().emplace_back(desde, hasta);
#else
    (void)datos;
    (void)bytes;
#endif
}

void alQuedarQuieto()
{
    devolverAlSistema();
#if defined(__GLIBC__)
    for (const auto &[desde, hasta] : paginasSoltables())
        madvise(reinterpret_cast<void *>(desde), hasta - desde, MADV_DONTNEED);
#endif
}

} // namespace memoria
