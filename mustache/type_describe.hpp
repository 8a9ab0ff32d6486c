// Builds the Type_Info of C++ types: type_of<T>() and the record macros.
#pragma once
