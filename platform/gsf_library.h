#pragma once
// libgsf, opened when first needed rather than when the program starts: with
// the GLib, GIO, libxml2 and ICU libraries it brings along, loading it takes
// longer than reading a small alignment, and a run that ends before it saves
// (a refusal, --help) need not load it at all. A front end that has a second
// processor to spare loads it there while the input is read (PreloadGsf).

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <string>

namespace Rozideve::Platform {

// The few functions of the library the container uses, under their own names
// and with the types its headers declare.
struct GsfFunctions {
    decltype(&::gsf_init) gsf_init;
    decltype(&::gsf_output_stdio_new_FILE) gsf_output_stdio_new_FILE;
    decltype(&::gsf_outfile_msole_new) gsf_outfile_msole_new;
    decltype(&::gsf_outfile_new_child) gsf_outfile_new_child;
    decltype(&::gsf_output_write) gsf_output_write;
    decltype(&::gsf_output_close) gsf_output_close;
    decltype(&::gsf_output_error) gsf_output_error;
    decltype(&::gsf_output_is_closed) gsf_output_is_closed;
    decltype(&::g_object_unref) g_object_unref;
};

// The library, loaded and initialised by the first call (which other callers
// wait for); null when it cannot be loaded.
const GsfFunctions* Gsf();
// Why it could not be loaded, as the dynamic loader said; empty when it was.
const std::string& GsfProblem();

// Starts loading the library on a helper thread, which the program waits for
// at exit. Does nothing the second time.
void PreloadGsf();

}  // namespace Rozideve::Platform
