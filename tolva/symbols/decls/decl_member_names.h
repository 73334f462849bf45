// Tests of C++ member names: whether a qualified name names a constructor, a
// destructor or an assignment operator of its class.
#ifndef TOLVA_DECL_MEMBER_NAMES_H
#define TOLVA_DECL_MEMBER_NAMES_H

// 1 when the last component (after the last "::") equals the one before it.
int dbg_decl_is_ctor_name(const char *name);
// 1 when the last component is '~' followed by the one before it.
int dbg_decl_is_dtor_name(const char *name);
// 1 when the last component is "operator=".
int dbg_decl_is_assign_name(const char *name);

#endif
