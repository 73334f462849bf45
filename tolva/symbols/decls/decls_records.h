// What the declarations keep in the controller.
#ifndef TOLVA_DECLS_RECORDS_H
#define TOLVA_DECLS_RECORDS_H

struct Dbg_DeclItem;

// The type-name items of "long", "signed" and "unsigned" in the processor's
// "#" table, which the expression parser takes as modifiers.
struct DbgBaseTypeItems {
  Dbg_DeclItem *long_item;
  Dbg_DeclItem *signed_item;
  Dbg_DeclItem *unsigned_item;
};

// The controller's `decls`: the base type names' items, entered at start-up.
struct DbgControllerDecls {
  DbgBaseTypeItems base_type_items;
};

#endif
