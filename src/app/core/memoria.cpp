#include "memoria.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memoria {

void devolverAlSistema()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace memoria
