/*
 * Defines, through macros, the fixed names that TypeConverter::toString returns for the built-in
 * types, a few value types and the classes listed by KV_TYPE_NAME_CLASSES. A class from that list
 * is named by its own identifier, turned into text by a helper macro that is undefined afterwards.
 */
#include "ClassTypeNames.h"

KV_DEFINE_TYPE_NAME(bool, "bool")
KV_DEFINE_TYPE_NAME(char, "char")
KV_DEFINE_TYPE_NAME(unsigned char, "unsigned char")
KV_DEFINE_TYPE_NAME(signed char, "signed char")
KV_DEFINE_TYPE_NAME(short, "short")
KV_DEFINE_TYPE_NAME(unsigned short, "unsigned short")
KV_DEFINE_TYPE_NAME(int, "int")
KV_DEFINE_TYPE_NAME(unsigned int, "unsigned int")
KV_DEFINE_TYPE_NAME(long, "long")
KV_DEFINE_TYPE_NAME(unsigned long, "unsigned long")
KV_DEFINE_TYPE_NAME(float, "float")
KV_DEFINE_TYPE_NAME(double, "double")
KV_DEFINE_TYPE_NAME(void, "void")
KV_DEFINE_TYPE_NAME(std::string, "string")
KV_DEFINE_TYPE_NAME(Int64, "Int64")
KV_DEFINE_TYPE_NAME(UInt64, "UInt64")
KV_DEFINE_TYPE_NAME(LocationType, "LocationType")
KV_DEFINE_TYPE_NAME(PixelLocationType, "Roverov::PixelLocation")

#define KV_DEFINE_CLASS_NAME(Name) KV_DEFINE_CLASS_TYPE_NAME(Name, #Name)
KV_TYPE_NAME_CLASSES(KV_DEFINE_CLASS_NAME)
#undef KV_DEFINE_CLASS_NAME
