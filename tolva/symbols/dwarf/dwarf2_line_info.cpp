// The line-information vector of source files read from a DWARF 2 line program.
#include "dwarf2_line.h"

const Dbg_LineInfoOps kDwarf2LineInfo = {dwarf2_addr_to_pos, dwarf2_pos_to_addr, dwarf2_line_ranges,
                                         dwarf2_has_line,    dwarf2_has_addr,    dwarf2_file_of_pos};
