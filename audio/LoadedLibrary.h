// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace quor::audio {

// A function of a library that the program loads when it first needs it, not at its start.
struct LibraryFunction {
  const char* name;
  void* slot;
  void (*assign)(void* slot, void* symbol);
};

template <typename Function>
LibraryFunction libraryFunction(const char* name, Function& function) {
  return {name, &function, [](void* slot, void* symbol) {
            *static_cast<Function*>(slot) = reinterpret_cast<Function>(symbol);
          }};
}

// Loads `fileName`, which stays loaded for the rest of the process, and fills in each of
// `functions`. "" or the message, which names the library by `what`.
inline std::string loadLibrary(const char* fileName, const char* what,
                               std::initializer_list<LibraryFunction> functions) {
  void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return std::string(what) + " cannot be loaded: " + (why != nullptr ? why : fileName);
  }
  for (const LibraryFunction& function : functions) {
    void* symbol = dlsym(handle, function.name);
    if (symbol == nullptr) {
      dlclose(handle);
      return std::string(what) + " cannot be loaded: " + fileName +
             " lacks a function this program calls";
    }
    function.assign(function.slot, symbol);
  }
  return {};
}

}  // namespace quor::audio
