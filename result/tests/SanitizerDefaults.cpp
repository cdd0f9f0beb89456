// In a sanitizer build of the result tests: the leaks of other libraries that the leak checker
// is to pass over. netgen registers its classes when it is loaded and keeps their demangled
// names; VTK 9.1's legacy unstructured-grid reader drops what it had read when a file ends early.

#ifdef KORVAN_RESULT_SANITIZED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:ngcore::Demangle\n"
         "leak:vtkUnstructuredGridReader::ReadMeshSimple\n";
}
#endif
