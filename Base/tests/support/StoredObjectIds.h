#pragma once

// The Python script with which tests let h5py walk a saved project file: it prints the "ID" of
// every object group under "/Tree", sorted and separated by blanks, so that a test sees each
// object stored once and none lost. Run it with Debian's python3, the file as its argument.

namespace kvTest {

inline const char* storedObjectIdsScript() {
  return "import sys, h5py\n"
         "ids = []\n"
         "def visit(name, item):\n"
         "    if isinstance(item, h5py.Group) and name.split('/')[-1].startswith('Obj') and 'ID' in item.attrs:\n"
         "        ids.append(int(item.attrs['ID']))\n"
         "with h5py.File(sys.argv[1], 'r') as f:\n"
         "    f['/Tree'].visititems(visit)\n"
         "print(' '.join(str(i) for i in sorted(ids)))\n";
}

}  // namespace kvTest
