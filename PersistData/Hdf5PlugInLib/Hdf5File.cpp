#include "Hdf5File.h"
#include "PathKind.h"

#include "Hdf5Attribute.h"
#include "Hdf5Dataset.h"
#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"
#include "Hdf5Value.h"

#include "DocumentInfo.h"

#include <set>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace
{
typedef std::pair<unsigned long, unsigned long> ObjectNumber;

// The groups from the root down to the one being walked: a member that is one of them closes
// a cycle. Other objects reached twice (a second hard link, a soft link to a sibling) simply
// load twice.
//
// Objects met again are counted over the whole walk: a crafted file that links the same groups
// over and over (each level linking twice to the next) would otherwise grow the tree
// exponentially until memory runs out.
const size_t MAX_REPEATED_OBJECTS = 100000;

// Each level of groups is walked one call deeper (through the library's iteration), so a
// crafted file of groups nested many thousands deep would exhaust the stack. No file of the
// system comes near this depth.
const int MAX_GROUP_DEPTH = 512;

struct WalkTotals
{
  std::set<ObjectNumber> met;
  size_t repeats = 0;
  std::string failure; // what ended the walk, the first failure met
};

// The name of the last attribute that populateAttributes could not read (loading runs on one
// thread), for the walk to name it.
thread_local std::string unreadableAttribute;

struct WalkState
{
  std::set<ObjectNumber> ancestors;
  Hdf5Group* target = nullptr;
  WalkTotals* totals = nullptr;
  int depth = 0; // levels of groups above the members being walked
};

void readTypeAndSizes(Hdf5Data& node, hid_t typeId, hid_t spaceId)
{
  node.setTypeName(HdfUtilities::hdf5TypeToTypeString(typeId));
  std::vector<unsigned long long> sizes;
  HdfUtilities::getDimensionSizes(spaceId, sizes);
  node.setDimensionSizes(sizes);
}

std::string memberPath(const Hdf5Node* parent, const std::string& name)
{
  const std::string path = parent != nullptr ? parent->getFullPathAndName() : std::string();
  return path == "/" || path.empty() ? "/" + name : path + "/" + name;
}

// Notes what ended the walk, as a clause ("the group /Tree cannot be read"; the first failure
// only, as the levels above fail in turn) and gives the callback's failure.
herr_t failWalk(WalkState* state, const std::string& what)
{
  if (state->totals != nullptr && state->totals->failure.empty())
  {
    state->totals->failure = what;
  }
  return -1;
}

// Reads the attributes of location into element; on failure the text says which attribute
// could not be read, or that the attributes of path could not be.
bool readAttributes(hid_t location, Hdf5Element* element, const std::string& path,
                    std::string& failure)
{
  unreadableAttribute.clear();
  if (H5Aiterate1(location, nullptr, populateAttributes, element) >= 0)
  {
    return true;
  }
  failure = (unreadableAttribute.empty() ? "the attributes of " + path
                                         : "the attribute " + unreadableAttribute + " of " + path) +
            " cannot be read";
  return false;
}

// The layout of the open dataset's values, H5D_LAYOUT_ERROR when it cannot be told.
H5D_layout_t layoutOf(hid_t dataset)
{
  const hid_t properties = H5Dget_create_plist(dataset);
  if (properties < 0)
  {
    return H5D_LAYOUT_ERROR;
  }
  const H5D_layout_t layout = H5Pget_layout(properties);
  H5Pclose(properties);
  return layout;
}

herr_t refuseExternalLink(const char*, const char*, const char*, const char*, unsigned*, hid_t,
                          void*)
{
  return -1;
}

// Whether the soft link name in group leads to an object of this file. A path through an
// external link leads out of it: the traversal is refused at that link, before its file is
// opened (which could be any file, a pipe that blocks the open among them).
bool staysInTheFile(hid_t group, const char* name)
{
  const hid_t access = H5Pcreate(H5P_LINK_ACCESS);
  if (access < 0)
  {
    return false;
  }
  H5O_info_t info;
  const bool inside = H5Pset_elink_cb(access, refuseExternalLink, nullptr) >= 0 &&
                      H5Oget_info_by_name2(group, name, &info, H5O_INFO_BASIC, access) >= 0;
  H5Pclose(access);
  return inside;
}

herr_t innermostError(unsigned int, const H5E_error2_t* record, void* text)
{
  std::string& description = *static_cast<std::string*>(text);
  if (description.empty() && record != nullptr && record->desc != nullptr)
  {
    description = record->desc;
  }
  return 0;
}

// Why the file at name could not be opened, as a clause, right after the library failed to: what
// the system says when the file cannot be opened at all, that another program writes it when its
// lock is taken (the library locks the files it opens; a file open for writing elsewhere cannot
// be locked for reading), else what the library says.
std::string whyNotOpened(const std::string& name)
{
  std::string description;
  H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, innermostError, &description);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
  {
    return std::string("it cannot be opened (") + std::strerror(errno) + ")";
  }
  ::close(fd);
  if (description.find("unable to lock file, errno = " + std::to_string(EWOULDBLOCK) + ",") !=
      std::string::npos)
  {
    return "it is open for writing in another program";
  }
  return description.empty() ? std::string("the HDF5 library cannot open it")
                             : "the HDF5 library cannot open it (" + description + ")";
}

herr_t addMember(hid_t group, const char* name, WalkState* state)
{
  // A member that the group lists but whose link or object cannot be read is damage: the walk
  // fails, naming it, rather than loading the file without it. External and user-defined links
  // lead out of the file: never followed.
  const std::string path = memberPath(state->target, name);
  H5L_info_t link;
  if (H5Lget_info(group, name, &link, H5P_DEFAULT) < 0)
  {
    return failWalk(state, "the link " + path + " cannot be read");
  }
  if (link.type != H5L_TYPE_HARD && link.type != H5L_TYPE_SOFT)
  {
    return 0;
  }
  // A soft link through an external link is left out as the external link itself is.
  if (link.type == H5L_TYPE_SOFT && !staysInTheFile(group, name))
  {
    return 0;
  }
  H5G_stat_t info;
  if (H5Gget_objinfo(group, name, 1, &info) < 0)
  {
    // A soft link whose target is missing is left out; a hard link always has its object.
    return link.type == H5L_TYPE_SOFT ? 0 : failWalk(state, "the object " + path + " cannot be read");
  }
  const ObjectNumber number(info.objno[0], info.objno[1]);
  if (state->ancestors.count(number) != 0)
  {
    return failWalk(state, "the link " + path + " leads back to a group that holds it");
  }
  if (state->totals != nullptr && !state->totals->met.insert(number).second &&
      ++state->totals->repeats > MAX_REPEATED_OBJECTS)
  {
    return failWalk(state, "more than " + std::to_string(MAX_REPEATED_OBJECTS) +
                               " links lead to objects met before, up to " + path);
  }

  if (info.type == H5G_GROUP)
  {
    if (state->target == nullptr)
    {
      return 0;
    }
    if (state->depth >= MAX_GROUP_DEPTH)
    {
      return failWalk(state, "the groups at " + path + " are nested deeper than " +
                              std::to_string(MAX_GROUP_DEPTH) + " levels");
    }
    Hdf5GroupResource opened(H5Gopen1(group, name));
    if (*opened < 0)
    {
      return failWalk(state, "the group " + path + " cannot be read");
    }
    Hdf5Group* child = state->target->addGroup(name);
    WalkState inner;
    inner.ancestors = state->ancestors;
    inner.ancestors.insert(number);
    inner.target = child;
    inner.totals = state->totals;
    inner.depth = state->depth + 1;
    std::string failure;
    if (!readAttributes(*opened, child, path, failure))
    {
      return failWalk(state, failure);
    }
    if (H5Giterate(group, name, nullptr, populateHdfFile, &inner) < 0)
    {
      return failWalk(state, "the members of " + path + " cannot be read");
    }
    return 0;
  }
  if (info.type == H5G_DATASET)
  {
    if (state->target == nullptr)
    {
      return 0;
    }
    Hdf5DataSetResource dataset(H5Dopen1(group, name));
    Hdf5TypeResource type(*dataset < 0 ? -1 : H5Dget_type(*dataset));
    const H5D_layout_t layout = *dataset < 0 ? H5D_LAYOUT_ERROR : layoutOf(*dataset);
    // The data space of a virtual dataset that may grow is taken afresh from the source
    // datasets, in the files that its mapping names (any file, a pipe that blocks the open
    // among them): a virtual dataset loads without sizes, as its values are never read.
    Hdf5DataSpaceResource space(layout == H5D_LAYOUT_ERROR || layout == H5D_VIRTUAL
                                  ? -1
                                  : H5Dget_space(*dataset));
    if (*type < 0 || layout == H5D_LAYOUT_ERROR || (*space < 0 && layout != H5D_VIRTUAL))
    {
      return failWalk(state, "the dataset " + path + " cannot be read");
    }
    Hdf5Dataset* node = state->target->addDataset(name);
    if (node == nullptr)
    {
      return failWalk(state, "the dataset " + path + " cannot be read");
    }
    readTypeAndSizes(*node, *type, *space);
    std::string failure;
    return readAttributes(*dataset, node, path, failure) ? 0 : failWalk(state, failure);
  }
  return 0;
}
} // namespace

extern "C" herr_t populateHdfFile(hid_t group, const char* name, void* state)
{
  if (state == nullptr || name == nullptr)
  {
    return -1;
  }
  try
  {
    return addMember(group, name, static_cast<WalkState*>(state));
  }
  catch (...)
  {
    return -1;
  }
}

extern "C" herr_t populateAttributes(hid_t location, const char* name, void* element)
{
  if (element == nullptr || name == nullptr)
  {
    return -1;
  }
  try
  {
    Hdf5Element* target = static_cast<Hdf5Element*>(element);
    // An attribute without a reader for its type or shape still enters the tree, empty. One
    // that the object lists but the library cannot open or read (a damaged header or heap), or
    // whose value memory cannot hold, ends the load: read as empty it would pass for a value
    // never stored.
    Hdf5AttributeResource attribute(H5Aopen_name(location, name));
    Hdf5Value value;
    bool damaged = *attribute < 0;
    if (!damaged)
    {
      HdfUtilities::readHdf5Attribute(*attribute, value, damaged);
    }
    if (damaged)
    {
      unreadableAttribute = name;
      return -1;
    }
    Hdf5Attribute* node = target->addAttribute(name, value);
    if (node != nullptr)
    {
      Hdf5TypeResource type(H5Aget_type(*attribute));
      Hdf5DataSpaceResource space(H5Aget_space(*attribute));
      readTypeAndSizes(*node, *type, *space);
    }
    return 0;
  }
  catch (...)
  {
    return -1;
  }
}

Hdf5File::Hdf5File(const std::string& filename, hid_t fileHandle)
  : Hdf5Node(nullptr, std::string()), mFileHandle(fileHandle), mFilename(filename),
    mRootGroup(nullptr)
{
  mRootGroup = new Hdf5Group(this, std::string());
}

Hdf5File::~Hdf5File()
{
  delete mRootGroup;
}

Hdf5Node* Hdf5File::getParent() const
{
  return nullptr;
}

std::string Hdf5File::getFullPathAndName() const
{
  return std::string();
}

Hdf5File* Hdf5File::getFile() const
{
  return const_cast<Hdf5File*>(this);
}

std::string Hdf5File::getName() const
{
  return std::string();
}

bool Hdf5File::readFileData(const std::string& path)
{
  try
  {
    return loadFrom(path);
  }
  catch (...)
  {
    return false;
  }
}

bool Hdf5File::loadFrom(const std::string& path)
{
  mLoadError.clear();
  // Silenced first: asking whether a missing or foreign file is HDF5 fills the error stack too.
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);

  hid_t handle = mFileHandle;
  Hdf5FileResource opened(-1);
  if (handle < 0)
  {
    // Only a regular file holds an HDF5 file. Asking the library whether a named pipe is one
    // waits until some program writes into the pipe, for ever when none does.
    if (const std::string what = Viraz::not_a_regular_file(mFilename); !what.empty())
    {
      mLoadError = "it is " + what;
      return false;
    }
    if (mFilename.empty())
    {
      return false;
    }
    // A file of another format is refused without a reason: it is no HDF5 file.
    const htri_t isHdf5 = H5Fis_hdf5(mFilename.c_str());
    if (isHdf5 == 0)
    {
      return false;
    }
    if (isHdf5 > 0)
    {
      opened = Hdf5FileResource(mFilename, H5F_ACC_RDONLY, H5P_DEFAULT);
    }
    if (*opened < 0)
    {
      mLoadError = whyNotOpened(mFilename);
      return false;
    }
    handle = *opened;
  }
  if (mRootGroup == nullptr)
  {
    return false;
  }

  Hdf5GroupResource group(H5Gopen1(handle, path.c_str()));
  if (*group < 0)
  {
    mLoadError = "the group " + path + " cannot be read";
    return false;
  }
  if (!readAttributes(handle, mRootGroup, "/", mLoadError))
  {
    return false;
  }

  WalkTotals totals;
  WalkState state;
  state.target = mRootGroup;
  state.totals = &totals;
  H5G_stat_t rootInfo;
  if (H5Gget_objinfo(handle, "/", 1, &rootInfo) >= 0)
  {
    state.ancestors.insert(ObjectNumber(rootInfo.objno[0], rootInfo.objno[1]));
  }
  if (H5Giterate(*group, "/", nullptr, populateHdfFile, &state) < 0)
  {
    mLoadError = totals.failure.empty() ? "the members of / cannot be read" : totals.failure;
    return false;
  }
  return true;
}

Hdf5Group* Hdf5File::getRootGroup() const
{
  return mRootGroup;
}

std::string Hdf5File::getFilename() const
{
  return mFilename;
}

hid_t Hdf5File::getFileHandle() const
{
  return mFileHandle;
}
