// XmlNestingWithin: the depth bound a file's XML must keep before rapidxml, which
// descends once per element level, is let loose on it.
#pragma once

// Whether no element of the NUL-terminated `text` lies deeper than `limit`
// levels, counted the way rapidxml reads the text when it makes no nodes for
// the declaration and processing instructions (parse_default and the flags that
// only validate or trim). A document the parser would refuse may give either
// answer; one it accepts gets the exact one.
bool XmlNestingWithin(const char* text, int limit);
