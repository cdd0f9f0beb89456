# The VTU and PVTU drivers hold VTK grids in their interface.
list(APPEND MESHVAULT_PUBLIC_LIBS VTK::CommonCore VTK::CommonDataModel)
list(APPEND MESHVAULT_PRIVATE_LIBS VTK::IOXML VTK::IOParallelXML VTK::FiltersParallel)
