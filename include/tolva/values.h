/* tolva.dll's exports of values and expressions: parsing and evaluating
 * expressions, the value history, types, values and their target storage,
 * printing values and types, and the text buffers every text is written to. */
#ifndef QOR_TOLVA_VALUES_H
#define QOR_TOLVA_VALUES_H

#include <stddef.h>
#include <stdint.h>

#include "tolva/declarations.h"
#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Parse flags. */
enum {
  DbgParse_HeapNodes = 0x1,   /* nodes from the heap; the caller frees the tree with Dbg_FreeExpr */
  DbgParse_NeedsEnd = 0x2,    /* the expression must be ended by '=' or ':' */
  DbgParse_LowLevelOnly = 0x4 /* unprefixed names are low-level symbols only */
};

/* The value-history procedure: fills the value of history entry `number`;
 * 0 when the entry exists. */
typedef int Dbg_HistoryProc(void *arg, int32_t number, Dbg_Value *value);

/* Called for each element or member of an aggregate that Dbg_ValToChars
 * prints: nonzero to go on with the next one, 0 to stop. */
typedef int Dbg_ElementProc(DbgProcessorState *state, Dbg_Value *element, const char *member_name, Dbg_Buf *buffer,
                            void *arg);

/* ---- Parsing ---- */
int Dbg_ParseExpr(DbgProcessorState *state, Dbg_Environment *env, char *text, char **end, Dbg_Expr **tree,
                  int flags);
int Dbg_ParseExprCheckEnd(DbgProcessorState *state, Dbg_Environment *env, char *text, Dbg_Expr **tree, int flags);
void Dbg_FreeExpr(Dbg_Expr *tree);
int Dbg_IsCastToArrayType(DbgProcessorState *state, const Dbg_Expr *tree);
int Dbg_SetInputRadix(DbgProcessorState *state, int radix);
int Dbg_CopyType(Dbg_TypeSpec *out, const Dbg_TypeSpec *in);
void Dbg_FreeCopiedType(Dbg_TypeSpec *type);

/* ---- Evaluation ---- */
int Dbg_ParsedExprToValue(DbgProcessorState *state, Dbg_Environment *env, Dbg_Expr *tree, Dbg_Value *value);
int Dbg_EvalExpr(DbgProcessorState *state, Dbg_Environment *env, char *text, int flags, Dbg_Value *value);
int Dbg_EvalExpr_ep(DbgProcessorState *state, Dbg_Environment *env, char *text, char **end, int flags,
                    Dbg_Value *value);
int Dbg_TypeOfExpr(DbgProcessorState *state, Dbg_Expr *tree, Dbg_TypeSpec *type);
int Dbg_ExprToVar(const Dbg_Expr *tree, Dbg_DeclItem **item, Dbg_Environment *env);
int Dbg_RegisterHistoryProc(DbgProcessorState *state, Dbg_HistoryProc *proc, void *arg);
/* Follows typedefs to the type they name, adding their pointer depths; 1
 * when at least one typedef was stripped. */
int Dbg_PruneType(Dbg_TypeSpec *out, const Dbg_TypeSpec *in);

/* ---- Values and target storage ---- */
/* Size in bytes of a type (state may be null; arrays need one). */
int Dbg_TypeSize(DbgProcessorState *state, const Dbg_TypeSpec *type, uint32_t *size);
/* The value of a variable declaration in an environment. */
int Dbg_ValueOfVar(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl, Dbg_Value *value);
/* A copy of the value; a moving value resolved to a register or memory location. */
int Dbg_DerefMoving(DbgProcessorState *state, const Dbg_Value *in, Dbg_Value *out);
/* Reads the object into an immediate. */
int Dbg_DereferenceValue(DbgProcessorState *state, const Dbg_Value *value, Dbg_ImmediateValue *immediate);
/* A register value whose register its frame saved in memory becomes a memory
 * value at the save slot: answers 0 when the value stays a register value. */
int Dbg_RealLocation(DbgProcessorState *state, Dbg_Value *value);
/* Stores the source into the destination with conversion, with notices. */
int Dbg_Assign(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source);
/* Maps a written object onto an object's form through the module kind. */
int Dbg_UnaliasObject(DbgProcessorState *state, void *object, Dbg_WrittenObject *written);

/* ---- Printing ---- */
int Dbg_TypeToChars(const Dbg_TypeSpec *type, Dbg_Buf *buffer);
int Dbg_ValToChars(DbgProcessorState *state, Dbg_Value *value, int unused, Dbg_ElementProc *element_proc,
                   void *element_arg, const char *format, Dbg_Buf *buffer);
/* 0 scalar, 1 union, 2 structure or class, 3 array; *count the elements. */
int Dbg_TypeSortOfValue(DbgProcessorState *state, const Dbg_Value *value, int32_t *count);
int Dbg_NthElementEx(DbgProcessorState *state, const Dbg_Value *value, int32_t n, const char **name, Dbg_Value *out,
                     int32_t *member);
int Dbgcpp_ParTypeToChars(const Dbg_DeclSpec *decl, Dbg_Buf *buffer);

/* A constant as the client holds it: its type and 8 bytes of value, low word
 * first (floating values as the bits of a double). */
typedef struct Dbgcpp_ConstantValue {
  Dbg_TypeSpec type;
  uint32_t value[2];
} Dbgcpp_ConstantValue;

/* Class codes of Dbgcpp_VarTypeOfTypeSpec. */
enum {
  DbgcppClass_Other = 1,
  DbgcppClass_Signed = 2,
  DbgcppClass_Unsigned = 4,
  DbgcppClass_Enumeration = 16,
  DbgcppClass_Aggregate = 64,
  DbgcppClass_Array = 128,
  DbgcppClass_Single = 256,
  DbgcppClass_Double = 512,
  DbgcppClass_Function = 2048,
  DbgcppClass_Pointer = 8192
};

int Dbgcpp_TypeIsPointer(const Dbg_TypeSpec *type);
/* The class code of a type, typedefs and bit fields followed first. */
int Dbgcpp_VarTypeOfTypeSpec(const Dbg_TypeSpec *type);
/* The enumerator of an enumeration type with the value (null when none);
 * ErrMess_NotFound for other types. */
int Dbgcpp_GetEnumerationName(const Dbg_TypeSpec *type, int value, const char **name);
/* The 64 bits of a primitive constant (out low word first): signed values
 * sign-extended, floating ones as double bits or, with single_flag, as the
 * rounded single bits in the low word; ErrMess_TypeNotSimple otherwise. */
int Dbgcpp_GetBinaryValueOfConstant(void *unused, const Dbgcpp_ConstantValue *constant, uint32_t *out,
                                    int single_flag);
/* Copies the string a char pointer or char array holds, up to max
 * characters with its NUL; *ok = 1 when it could be read; ErrMess_BufferFull
 * when max characters held no NUL. */
int Dbgcpp_GetCharString(DbgProcessorState *state, const Dbg_Value *value, char *dst, int max, int *ok);
/* Names the sub-field at the byte offset inside the value ("[3].x.y"),
 * leaving the offset not accounted for in *offset. */
int Dbgcpp_OffsetToSubField(DbgProcessorState *state, const Dbg_Value *value, uint32_t *offset, char *buffer,
                            int size);
/* One member of a class as Dbgcpp_EnumerateMembers describes it: its name,
 * byte offset (-1 when not known) and type, and the class's table and item. */
typedef struct Dbgcpp_MemberDescription {
  const char *name;
  int32_t offset;
  Dbg_TypeSpec type;
  Dbg_SymTable *table;
  Dbg_DeclItem *scope;
} Dbgcpp_MemberDescription;

/* Called once per member in declaration order with (state, null, member,
 * DbgDecl_Variable, 0, argument); a non-zero answer stops the walk. */
typedef int Dbgcpp_MemberProc(DbgProcessorState *state, Dbg_Environment *env, const Dbgcpp_MemberDescription *member,
                              int kind, int zero, void *arg);

/* A declaration's address (variables in target memory, procedures' entries;
 * ErrMess_NotAvailable for anything else), its type spelled as C++ around a
 * name ("inline " first for an inlined procedure), its class, the class's
 * environment, its enclosing scope, the outermost scope inside its file,
 * whether it is a definition, its attribute bits and its extent. */
int Dbgcpp_AddrOfDeclSpec(const Dbg_DeclSpec *decl, uint32_t *address, DbgProcessorState *state,
                          Dbg_Environment *env);
int Dbgcpp_TypeToChars(const Dbg_DeclSpec *decl, const char *name, Dbg_Buf *buffer);
int Dbgcpp_ClassScopeOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_DeclSpec *class_out);
int Dbgcpp_ClassScopeToEnvironment(DbgProcessorState *state, const Dbg_DeclSpec *decl, Dbg_Environment *env);
int Dbgcpp_ScopeOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_DeclSpec *scope);
int Dbgcpp_FileScopeOfEnvironment(const Dbg_Environment *env, Dbg_DeclSpec *scope);
int Dbgcpp_DeclSpecIsDefinition(const Dbg_DeclSpec *decl);
int Dbgcpp_AttrOfDeclSpec(const Dbg_DeclSpec *decl, int mask);
int Dbgcpp_ExtentOfDeclSpec(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl,
                            uint32_t *start, int32_t *size);
/* Every place a procedure's code starts, each reported as proc(arg, 0,
 * address): its own entry first, then, ascending, the entry of every other
 * copy of the same function (its out-of-line copies and the calls inlined
 * into other procedures).  ErrMess_NotFound for a declaration that is no
 * procedure with code. */
int Dbgcpp_EntriesOfDeclSpec(const Dbg_DeclSpec *decl, Dbgcpp_AddressProc *proc, void *arg);
/* Whether the declaration is seen in the environment: declared in the same
 * table's own scope, or in a block enclosing the environment's (a variable
 * from its offset into the block on). */
int Dbgcpp_VarInScope(void *unused, const Dbg_DeclSpec *decl, const Dbg_Environment *env);
/* 1 when the candidate describes the same object better than the best so far
 * (a complete aggregate type over an incomplete one). */
int Dbgcpp_BetterDeclaration(DbgProcessorState *state, Dbg_DeclItem *best, Dbg_DeclItem *candidate);
/* Where the variable a text names lives: is_static for one outside every
 * procedure (or of static storage); otherwise its offset in the frame, its
 * register when it is kept in one, and the frame address of the
 * environment's caller (0 when there is none).  ErrMess_NotFound when the
 * text names no variable. */
int Dbgcpp_GetVariableScope(DbgProcessorState *state, const char *text, Dbg_Environment *env, int *is_static,
                            int *frame_offset, int *frame, int *in_register, int *register_number);
/* Browse requests go to a reader that keeps browse information; no reader
 * of this toolbox does, so the answer is 0. */
int Dbgcpp_GetBrowseInfo(void *first, const Dbg_DeclSpec *decl, void *a, void *b);
/* The members of a structure, class or union declaration, "__VPTR" left out;
 * ErrMess_NotFound for other declarations. */
int Dbgcpp_EnumerateMembers(DbgProcessorState *state, const Dbg_DeclSpec *decl, Dbgcpp_MemberProc *proc, void *arg);
/* upper - lower + 1 of an array value's first dimension (1 when the upper
 * bound is not known), -1 for a value that is no array. */
int Dbgcpp_GetArrayLength(DbgProcessorState *state, const Dbg_Value *value, int *length);
/* Assigns the quoted text to the aci_command variable. */
int Dbgcpp_SetACICommand(DbgProcessorState *state, const char *text);
int Dbg_CIStrCmp(const char *a, const char *b);
int Dbg_CIStrnCmp(const char *a, const char *b, size_t n);

/* ---- Text buffers ---- */
/* A new owned buffer of `size` bytes (zeroed), growing by doubling. */
int Dbg_NewBuf(Dbg_Buf **out, int size);
/* Frees an owned buffer and its text; a client's buffer is left alone.  0. */
int Dbg_FreeBuf(Dbg_Buf *buffer);
/* Appends one character; 0x1007 when fewer than 2 bytes are free after one
 * call of on_full. */
int Dbg_CharToBuf(Dbg_Buf *buffer, int character);
/* Appends a text (null appends "<NULL>"), cut when it does not fit after one
 * call of on_full: then 0x1007. */
int Dbg_StringToBuf(Dbg_Buf *buffer, const char *text);
/* Appends the text of a message tag. */
int Dbg_MsgToBuf(Dbg_Buf *buffer, const char *tag);
/* Formats with the runtime library's rules into a 256-byte area, then
 * appends; a text longer than 255 characters is cut and gives 0x1007. */
int Dbg_BufPrintf(Dbg_Buf *buffer, const char *format, ...);
/* Formats the text of a message tag: the arguments are taken by the
 * conversions of the tag's text (in position order) into a 256-byte area,
 * then appended. */
int Dbg_BufMsgPrintf(Dbg_Buf *buffer, const char *tag, ...);

#ifdef __cplusplus
}
#endif

#endif
