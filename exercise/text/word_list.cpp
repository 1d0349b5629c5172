#include "exercise/text/word_list.h"
