#include "mustache/mustache.hpp"
