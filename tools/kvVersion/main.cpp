// Until the GUI program exists, this is what ./run.sh starts: it loads the base library and
// says which release it is.
#include <iostream>

#include "Version.h"

int main() {
  std::cout << "Korvan " << Viraz::versionString() << " (revision " << Viraz::revisionString() << ")\n";
  return 0;
}
