#pragma once

#include "DimensionDescriptor.h"
#include "EncodingTypeEnum.h"
#include "EndianTypeEnum.h"
#include "EnumWrapper.h"
#include "InterleaveFormatTypeEnum.h"
#include "InterpolationTypeEnum.h"
#include "ProcessingLocationEnum.h"
#include "RasterChannelTypeEnum.h"

#include <cstdint>
#include <string>
#include <vector>

class DataDescriptor;
class DataElement;
class DynamicObject;
class FileDescriptor;
class Progress;
class RasterDataDescriptor;
class RasterElement;
class RasterFileDescriptor;

// Helpers for raster data sets: cubes of rows, columns and bands described by a
// RasterDataDescriptor and held by a RasterElement. Objects returned by pointer belong to the
// caller unless a function says otherwise. Functions that make objects need the model services
// or the object factory; without them they give their empty result.
class RasterUtilities
{
public:
  RasterUtilities() = delete;

  // Dimension lists.

  // count descriptors; descriptor i has the number i (and its flag) in each kind asked for.
  static std::vector<DimensionDescriptor> generateDimensionVector(unsigned int count,
                                                                  bool setOriginalNumbers = true,
                                                                  bool setActiveNumbers = false,
                                                                  bool setOnDiskNumbers = false);
  // The entries whose original numbers lie from start to stop (the first and last entry when
  // those are not valid), keeping one and skipping skipFactor after each kept entry.
  static std::vector<DimensionDescriptor> subsetDimensionVector(
    const std::vector<DimensionDescriptor>& values, const DimensionDescriptor& start,
    const DimensionDescriptor& stop, unsigned int skipFactor = 0);
  // Whether the on-disk numbers (active numbers for export) form an evenly spaced, strictly
  // increasing run; skipFactor is then the spacing minus 1.
  static bool determineSkipFactor(const std::vector<DimensionDescriptor>& values,
                                  unsigned int& skipFactor);
  static bool determineExportSkipFactor(const std::vector<DimensionDescriptor>& values,
                                        unsigned int& skipFactor);
  // Whether the loaded rows or columns (and with compareBands, bands) differ from the file's.
  static bool isSubcube(const RasterDataDescriptor* descriptor, bool compareBands);

  // Sizes.

  // 1, 1, 2, 2, 4, 4, 4, 4, 8, 8 for the encodings 0 to 9; 0 for an invalid one.
  static uint64_t bytesInEncoding(EnumWrapper<EncodingTypeEnum> encoding);
  // The size of the described file in bytes; -1 for a null descriptor, an unknown interleave
  // format, or a size beyond the range of the result.
  static int64_t calculateFileSize(const RasterFileDescriptor* descriptor);

  // Descriptors and elements.

  static RasterDataDescriptor* generateRasterDataDescriptor(
    const std::string& name, DataElement* parent, unsigned int rows, unsigned int columns,
    unsigned int bands, EnumWrapper<InterleaveFormatTypeEnum> interleave,
    EnumWrapper<EncodingTypeEnum> encoding, EnumWrapper<ProcessingLocationEnum> location);
  static RasterDataDescriptor* generateRasterDataDescriptor(
    const std::string& name, DataElement* parent, unsigned int rows, unsigned int columns,
    EnumWrapper<EncodingTypeEnum> encoding, EnumWrapper<ProcessingLocationEnum> location);

  // Data handed in requires the location value 3.
  static RasterElement* createRasterElement(const std::string& name, unsigned int rows,
                                            unsigned int columns, unsigned int bands,
                                            EnumWrapper<EncodingTypeEnum> encoding,
                                            EnumWrapper<ProcessingLocationEnum> location,
                                            EnumWrapper<InterleaveFormatTypeEnum> interleave,
                                            DataElement* parent, void* data, bool takeOwnership);
  static RasterElement* createRasterElement(const std::string& name, unsigned int rows,
                                            unsigned int columns, unsigned int bands,
                                            EnumWrapper<EncodingTypeEnum> encoding,
                                            EnumWrapper<InterleaveFormatTypeEnum> interleave,
                                            bool inMemory, DataElement* parent = nullptr);
  static RasterElement* createRasterElement(const std::string& name, unsigned int rows,
                                            unsigned int columns,
                                            EnumWrapper<EncodingTypeEnum> encoding,
                                            bool inMemory, DataElement* parent = nullptr);

  static void subsetDataDescriptor(DataDescriptor* descriptor, const DimensionDescriptor& startRow,
                                   const DimensionDescriptor& stopRow, unsigned int rowSkipFactor,
                                   const DimensionDescriptor& startColumn,
                                   const DimensionDescriptor& stopColumn,
                                   unsigned int columnSkipFactor,
                                   const std::vector<DimensionDescriptor>& bandSubset);
  static void subsetDataDescriptor(DataDescriptor* descriptor, const DimensionDescriptor& startRow,
                                   const DimensionDescriptor& stopRow, unsigned int rowSkipFactor,
                                   const DimensionDescriptor& startColumn,
                                   const DimensionDescriptor& stopColumn,
                                   unsigned int columnSkipFactor,
                                   const DimensionDescriptor& startBand,
                                   const DimensionDescriptor& stopBand,
                                   unsigned int bandSkipFactor);

  // A new descriptor of the element's whole file rather than the loaded chip.
  static RasterDataDescriptor* generateUnchippedRasterDataDescriptor(const RasterElement* element);

  // File descriptors.

  static FileDescriptor* generateFileDescriptor(DataDescriptor* descriptor,
                                                const std::string& filename,
                                                const std::string& datasetLocation,
                                                EnumWrapper<EndianTypeEnum> endian);
  // The data descriptor owns the result.
  static FileDescriptor* generateAndSetFileDescriptor(DataDescriptor* descriptor,
                                                      const std::string& filename,
                                                      const std::string& datasetLocation,
                                                      EnumWrapper<EndianTypeEnum> endian);
  static FileDescriptor* generateFileDescriptorForExport(const DataDescriptor* descriptor,
                                                         const std::string& filename);
  static RasterFileDescriptor* generateRasterFileDescriptorForExport(
    const RasterDataDescriptor* descriptor, const std::string& filename,
    const DimensionDescriptor& startRow, const DimensionDescriptor& stopRow,
    unsigned int rowSkipFactor, const DimensionDescriptor& startColumn,
    const DimensionDescriptor& stopColumn, unsigned int columnSkipFactor,
    const std::vector<DimensionDescriptor>& bandSubset);
  static RasterFileDescriptor* generateRasterFileDescriptorForExport(
    const RasterDataDescriptor* descriptor, const std::string& filename,
    const DimensionDescriptor& startRow, const DimensionDescriptor& stopRow,
    unsigned int rowSkipFactor, const DimensionDescriptor& startColumn,
    const DimensionDescriptor& stopColumn, unsigned int columnSkipFactor,
    const DimensionDescriptor& startBand, const DimensionDescriptor& stopBand,
    unsigned int bandSkipFactor);

  // Bands and wavelengths.

  static std::string getBandName(const RasterDataDescriptor* descriptor, DimensionDescriptor band);
  // Empty when any band has no name.
  static std::vector<std::string> getBandNames(const RasterDataDescriptor* descriptor);
  // The index from firstIndex on of the entry closest to value, strictly within tolerance; the
  // first of equally close entries. -1 when there is none or firstIndex lies outside the list.
  static int findBestMatch(const std::vector<double>& values, double value, double tolerance,
                           int firstIndex = 0);
  static std::vector<unsigned int> findBandWavelengthMatches(double lowLimit, double highLimit,
                                                             const std::vector<double>& startList,
                                                             const std::vector<double>& endList,
                                                             bool acceptPartial);
  static int findBandWavelengthMatch(double lowLimit, double highLimit,
                                     const std::vector<double>& startList,
                                     const std::vector<double>& endList, bool acceptPartial);
  static DimensionDescriptor findBandWavelengthMatch(double lowLimit, double highLimit,
                                                     const RasterDataDescriptor* descriptor,
                                                     bool acceptPartial);
  static bool findColorCompositeDimensionDescriptors(const RasterDataDescriptor* descriptor,
                                                     const std::string& name,
                                                     DimensionDescriptor& red,
                                                     DimensionDescriptor& green,
                                                     DimensionDescriptor& blue);
  static std::vector<EnumWrapper<RasterChannelTypeEnum>> getVisibleRasterChannels();

  // Metadata and rotation.

  static bool chipMetadata(DynamicObject* metadata,
                           const std::vector<DimensionDescriptor>& selectedRows,
                           const std::vector<DimensionDescriptor>& selectedColumns,
                           const std::vector<DimensionDescriptor>& selectedBands);
  // Writes into destination the source rotated by angle radians about its centre (nearest
  // neighbour only); pixels that come from outside the source get defaultValue.
  static bool rotate(RasterElement* destination, const RasterElement* source, double angle,
                     int defaultValue, EnumWrapper<InterpolationTypeEnum> interpolation,
                     Progress* progress = nullptr, bool* abort = nullptr);
};
