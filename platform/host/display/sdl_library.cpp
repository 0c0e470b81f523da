/*
 * Opens SDL2 at run time and fills the function table by symbol name, stopping at the first name
 * not found.
 */
#include "platform/host/display/sdl_library.h"

#include <dlfcn.h>

namespace pc::host {

namespace {

template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (function == nullptr) error = std::string(name) + " fehlt in SDL2";
  return function != nullptr;
}

}  // namespace

bool LoadSdlLibrary(SdlLibrary& sdl, std::string& error, const char* name) {
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror may return null, in which case the library name stands in as the reason.
    const char* reason = ::dlerror();
    error = std::string("SDL2 nicht ladbar: ") + (reason ? reason : name);
    return false;
  }
// The return leaves LoadSdlLibrary itself, so entries found before a missing one stay filled.
#define PC_SDL_FIND(function) \
  if (!Find(library, "SDL_" #function, sdl.function, error)) return false;
  PC_SDL_FUNCTIONS(PC_SDL_FIND)
#undef PC_SDL_FIND
  return true;
}

}  // namespace pc::host
