// In a sanitizer build of the result tests: the leak checker walks allocation stacks the slow
// way (VTK, netgen and libstdc++ have no frame pointers, and the quick walk stops in them), and
// passes over the leaks of other libraries: netgen registers its classes when it is loaded and
// keeps their demangled names; VTK 9.1's legacy unstructured-grid reader drops what it had read
// when a file ends early.

#ifdef KORVAN_RESULT_SANITIZED
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:ngcore::Demangle\n"
         "leak:vtkUnstructuredGridReader::ReadMeshSimple\n";
}
#endif
