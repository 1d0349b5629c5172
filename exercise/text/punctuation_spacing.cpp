#include "exercise/text/punctuation_spacing.h"
