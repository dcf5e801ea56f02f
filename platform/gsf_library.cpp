/*
 * Opens libgsf at run time and fills a table of pointers through which its functions are called.
 * Load runs once, as the initialiser of the static in Gsf(), and other threads that arrive
 * meanwhile wait for it. GsfProblem and PreloadGsf go through Gsf() too, so they may be called in
 * any order.
 */
#include "platform/gsf_library.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace Rozideve::Platform {

namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function)
{
    // The type comes from the field being filled, so the name passed must be that field's
    // function.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::string& Problem()
{
    static std::string problem;
    return problem;
}

const GsfFunctions* Load()
{
    // The library stays loaded for the rest of the run.
    void* const library = dlopen(ROZIDEVE_GSF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, which a std::string cannot be assigned from.
        const char* reason = dlerror();
        Problem() = reason ? reason : "the library " ROZIDEVE_GSF_LIBRARY " could not be loaded";
        return nullptr;
    }
    static GsfFunctions f;
    // g_object_unref comes from GObject, which the library depends on.
    const bool bound = Bind(library, "gsf_init", f.gsf_init) &&
                       Bind(library, "gsf_output_stdio_new_FILE", f.gsf_output_stdio_new_FILE) &&
                       Bind(library, "gsf_outfile_msole_new", f.gsf_outfile_msole_new) &&
                       Bind(library, "gsf_outfile_new_child", f.gsf_outfile_new_child) &&
                       Bind(library, "gsf_output_write", f.gsf_output_write) &&
                       Bind(library, "gsf_output_close", f.gsf_output_close) &&
                       Bind(library, "gsf_output_error", f.gsf_output_error) &&
                       Bind(library, "gsf_output_is_closed", f.gsf_output_is_closed) &&
                       Bind(library, "g_object_unref", f.g_object_unref);
    // The chain above stops at the first missing name and leaves the later pointers null, so the
    // table is not handed out.
    if (!bound) {
        Problem() = "the library " ROZIDEVE_GSF_LIBRARY " lacks functions this program needs";
        return nullptr;
    }
    // Done before the pointer is returned, so that callers only ever see an initialised library.
    f.gsf_init();
    return &f;
}

}  // namespace

const GsfFunctions* Gsf()
{
    // A failure is kept as well: after a null, loading is not tried again.
    static const GsfFunctions* const loaded = Load();
    return loaded;
}

const std::string& GsfProblem()
{
    // The reason is only set once loading has been tried.
    Gsf();
    return Problem();
}

void PreloadGsf()
{
    // Joined when the program ends, so no thread is left inside the loader.
    struct Loader {
        std::thread thread;
        ~Loader()
        {
            if (thread.joinable()) thread.join();
        }
    };
    static Loader loader;
    static std::once_flag started;
    std::call_once(started, [] {
        try {
            // A caller that needs the library meanwhile waits in Gsf() for this load instead of
            // starting its own.
            loader.thread = std::thread([] { Gsf(); });
        } catch (const std::system_error&) {
            // Then the first save loads it.
        }
    });
}

}  // namespace Rozideve::Platform
