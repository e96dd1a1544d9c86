#pragma once
// The chains as a converter with full tables (iconv's) makes them. Such a converter puts
// every character that both code pages hold in its place: the letters beyond Russian
// (І, Ј, Ѕ, Ї, Є, Ў ...) and the signs as well as the 66 Russian letters. The tables of
// this program carry the Russian letters alone and fill the other bytes so that each step
// is one-to-one. A text that a full converter damaged holds such letters mid-way ("В" of
// ISO 8859-5 taken for Windows-1251 is "І", which ISO 8859-5 keeps at 0xA6), and its way
// back through these tables then turns them into other letters or signs.

#include "engine/chain_tables.h"

namespace lumar {

// A chain's conversion with full tables: each step takes a character that both of its code
// pages hold to its byte in the target page, and any other byte as this program's table
// does.
ByteTable FullChainTable(const Chain& chain);

}  // namespace lumar
