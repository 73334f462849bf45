// Device contexts and drawing objects.
#include "fw_internal.h"

// ---------------------------------------------------------------- drawing objects

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
CGdiObject::CGdiObject() : m_hObject(nullptr) {}
// Destroying a wrapper destroys the GDI handle it still holds; call Detach first when the handle
// must outlive the object.
CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject *CGdiObject::FromHandle(HGDIOBJ hObject) {
  // The callback builds a wrapper whose class matches the handle's real kind, because the
  // SelectObject overloads downcast the result. Kinds not listed get a plain CGdiObject.
  return fw::thread_maps().gdi.from_handle(hObject, [](HGDIOBJ h) {
    CGdiObject *p;
    switch (GetObjectType(h)) {
      case OBJ_PEN: p = new CPen; break;
      case OBJ_BRUSH: p = new CBrush; break;
      case OBJ_FONT: p = new CFont; break;
      case OBJ_BITMAP: p = new CBitmap; break;
      case OBJ_REGION: p = new CRgn; break;
      default: p = new CGdiObject; break;
    }
    // Set directly rather than through Attach, so this wrapper is not registered with
    // set_permanent.
    p->m_hObject = h;
    return p;
  });
}

// The Create and Load methods pass their GDI result straight here, so a failed creation arrives as
// null and comes back as FALSE with the object unchanged.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == nullptr) return FALSE;
  m_hObject = hObject;
  fw::thread_maps().gdi.set_permanent(hObject, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) fw::thread_maps().gdi.remove(h, this);
  m_hObject = nullptr;
  return h;
}

// Detach runs first, so the map entry and m_hObject are cleared before the handle dies. A second
// call, or one on an empty object, finds null and returns FALSE.
BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

// Stock handles belong to the system, so two calls with the same index attach the same handle.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

IMPLEMENT_DYNAMIC(CPen, CGdiObject)
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  // A constructor has no return value to report failure, so it throws; calling CreatePen directly
  // reports the same failure as FALSE.
  if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
CBrush::CBrush(COLORREF crColor) {
  if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}
CBrush::CBrush(int nIndex, COLORREF crColor) {
  if (!CreateHatchBrush(nIndex, crColor)) AfxThrowResourceException();
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

IMPLEMENT_DYNAMIC(CFont, CGdiObject)
BOOL CFont::CreateFontIndirect(const LOGFONTA *lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
  return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC *pDC) {
  LOGFONTA lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  // lfHeight temporarily carries tenths of a point, the unit CreatePointFontIndirect expects, so
  // 120 means 12 points.
  lf.lfHeight = nPointSize;
  // Copies at most LF_FACESIZE - 1 characters plus the terminator; a longer face name is cut off.
  lstrcpynA(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
  return CreatePointFontIndirect(&lf, pDC);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONTA *lpLogFont, CDC *pDC) {
  // Without a DC the screen supplies the resolution, and that borrowed DC is released below once
  // the height is known.
  HDC hDC = pDC ? pDC->m_hDC : ::GetDC(nullptr);
  LOGFONTA lf = *lpLogFont;
  // Tenths of a point to device units, as a character height (negative).
  POINT pt = {0, MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
  // DPtoLP applies the DC's origins as well as its scale. Converting the point (0, 0) too and
  // subtracting it leaves the pure distance. At 96 dpi a height of 120 gives 96 * 120 / 720 = 16;
  // if the origin shifts both points by 10, the difference is still 16 and lfHeight becomes -16.
  POINT origin = {0, 0};
  ::DPtoLP(hDC, &pt, 1);
  ::DPtoLP(hDC, &origin, 1);
  lf.lfHeight = -abs(pt.y - origin.y);
  if (pDC == nullptr) ::ReleaseDC(nullptr, hDC);
  return CreateFontIndirect(&lf);
}

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) {
  HINSTANCE h = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEA(2));
  return h ? Attach(::LoadBitmapA(h, lpszResourceName)) : FALSE;
}
BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap) {
  HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDBitmap), MAKEINTRESOURCEA(2));
  if (h == nullptr) return FALSE;
  // The four standard greys of a button image are swapped for the current system button colours.
  // They are read at load time, so a bitmap already loaded keeps its old colours after a scheme
  // change.
  COLORMAP map[] = {
      {RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT)},
      {RGB(128, 128, 128), ::GetSysColor(COLOR_BTNSHADOW)},
      {RGB(192, 192, 192), ::GetSysColor(COLOR_BTNFACE)},
      {RGB(255, 255, 255), ::GetSysColor(COLOR_BTNHIGHLIGHT)},
  };
  // The last argument is the number of entries in map and must change with the table.
  return Attach(::CreateMappedBitmap(h, INT_PTR(nIDBitmap), 0, map, 4));
}
// A null instance makes Windows look among its own predefined bitmaps instead of the program's
// resources.
BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(nIDBitmap))); }
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void *lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
// The bitmap takes the colour format of pDC, which must not be null. A fresh memory DC holds a
// monochrome bitmap, so pass the window or screen DC to get a colour one.
BOOL CBitmap::CreateCompatibleBitmap(CDC *pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}
// Returns the pixel size read from the bitmap itself. The zeroed structure makes a failed query
// come back as 0 by 0.
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm = {};
  ::GetObjectA(m_hObject, sizeof bm, &bm);
  return CSize(bm.bmWidth, bm.bmHeight);
}

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
// The result replaces the contents of the region this object already holds, so one must have been
// created beforehand, even an empty one. pRgn2 may be null for RGN_COPY, which is how CopyRgn uses
// it. The return value is the GDI region type or ERROR.
int CRgn::CombineRgn(CRgn *pRgn1, CRgn *pRgn2, int nCombineMode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn1->m_hObject),
                      pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}
int CRgn::CopyRgn(CRgn *pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }

// ---------------------------------------------------------------- device contexts

IMPLEMENT_DYNAMIC(CDC, CObject)
CDC::CDC() : m_hDC(nullptr) {}
// Derived classes whose DC must be released in another way detach it in their own destructors,
// which run earlier, so m_hDC is null here and DeleteDC is skipped.
CDC::~CDC() {
  if (m_hDC) DeleteDC();
}

CDC *CDC::FromHandle(HDC hDC) {
  return fw::thread_maps().dcs.from_handle(hDC, [](HDC h) {
    CDC *p = new CDC;
    p->m_hDC = h;
    return p;
  });
}
BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr) return FALSE;
  m_hDC = hDC;
  fw::thread_maps().dcs.set_permanent(hDC, this);
  return TRUE;
}
HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) fw::thread_maps().dcs.remove(h, this);
  m_hDC = nullptr;
  return h;
}
// A null pDC yields a memory DC compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC *pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }
BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}
CWnd *CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CGdiObject *CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
// Returns the previously selected pen so the caller can select it back before deleting its own;
// GDI objects should not be deleted while selected. The cast relies on GDI handing back an object
// of the same kind and on CGdiObject::FromHandle choosing the class from the handle. The brush,
// font and bitmap overloads work alike.
CPen *CDC::SelectObject(CPen *pPen) {
  return static_cast<CPen *>(CGdiObject::FromHandle(::SelectObject(m_hDC, pPen->m_hObject)));
}
CBrush *CDC::SelectObject(CBrush *pBrush) {
  return static_cast<CBrush *>(CGdiObject::FromHandle(::SelectObject(m_hDC, pBrush->m_hObject)));
}
CFont *CDC::SelectObject(CFont *pFont) {
  return static_cast<CFont *>(CGdiObject::FromHandle(::SelectObject(m_hDC, pFont->m_hObject)));
}
// GDI accepts a bitmap in memory DCs only, and in one DC at a time.
CBitmap *CDC::SelectObject(CBitmap *pBitmap) {
  return static_cast<CBitmap *>(CGdiObject::FromHandle(::SelectObject(m_hDC, pBitmap->m_hObject)));
}
// For regions GDI returns a complexity code instead of the previous object, hence the int. The
// region is copied into the DC as its clip area.
int CDC::SelectObject(CRgn *pRgn) { return int(INT_PTR(::SelectObject(m_hDC, pRgn->m_hObject))); }
CFont *CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

// The origin setters return the former origin for later restoring; zero initialisation makes it
// (0, 0) if the call fails.
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old = {};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::GetViewportOrg() const {
  POINT p = {};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old = {};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}
// Moves relative to the current origin: from (10, 20), an offset of (5, -5) sets (15, 15) and
// returns (10, 20).
CPoint CDC::OffsetViewportOrg(int x, int y) {
  POINT old = {};
  ::OffsetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) {
  return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths) {
  return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
CSize CDC::TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin) {
  // GDI packs the text size into one value, width in the low word and height in the high word, and
  // CSize is built from that DWORD. GetTabbedTextExtent does the same without drawing.
  return CSize(
      DWORD(::TabbedTextOutA(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin)));
}
int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
  SIZE s = {};
  ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &s);
  return s;
}
CSize CDC::GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const {
  return CSize(DWORD(::GetTabbedTextExtentA(m_hDC, lpszString, nCount, nTabPositions, lpnTabStopPositions)));
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old = {};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // Drawing an empty string with ETO_OPAQUE paints the rectangle in the background colour, so no
  // brush has to be created. The old colour is put back so that later text output is unaffected.
  COLORREF old = ::SetBkColor(m_hDC, clr);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  RECT r = {x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}
// Draws a one-unit frame inside the rectangle. The top and left edges stop one unit short, leaving
// the top-right and bottom-left corners to the second colour. The negative extents reach back
// inward: for a rectangle from (0, 0) to (10, 5), the right edge spans x 10 to 9, which is column
// 9, and the bottom edge spans y 5 to 4, which is row 4.
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  int x = lpRect->left, y = lpRect->top, cx = lpRect->right - x, cy = lpRect->bottom - y;
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush *pBrush) {
  return DrawState(pt, size, hIcon, nFlags, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush) {
  // DST_ICON is added here, so callers pass just the state flags. The icon travels in the data
  // parameter, and no drawing callback is needed.
  return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx, size.cy,
                      nFlags | DST_ICON);
}

// pSrcDC may be null for raster operations that use no source, such as PATCOPY; StretchBlt below
// requires a source DC.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC *pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC *pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

// A null region is meaningful with RGN_COPY, where it resets clipping to the default. GDI works on
// a copy, so pRgn stays with the caller.
int CDC::SelectClipRgn(CRgn *pRgn, int nMode) {
  return ::ExtSelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr, nMode);
}
int CDC::GetClipRgn(CRgn *pRgn) {
  // GetClipRgn writes into an existing region, so an empty wrapper first gets a placeholder. The
  // result is 1 when a clip region was copied, 0 when the DC has none and -1 on error.
  if (pRgn->m_hObject == nullptr) pRgn->CreateRectRgn(0, 0, 0, 0);
  return ::GetClipRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject));
}

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
CPaintDC::CPaintDC(CWnd *pWnd) : m_ps(), m_hWnd(pWnd->m_hWnd) {
  // BeginPaint fills m_ps, which must be kept unchanged for the matching EndPaint. Construct this
  // object while handling WM_PAINT.
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}
CPaintDC::~CPaintDC() {
  // Detaching first removes the DC from the map and leaves m_hDC null, so the base destructor will
  // not call DeleteDC on a DC that EndPaint gives back.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

IMPLEMENT_DYNAMIC(CClientDC, CDC)
CClientDC::CClientDC(CWnd *pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  // A null pWnd leaves m_hWnd null, and GetDC then returns the DC of the whole screen.
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}
// Detach supplies the handle and empties the base object in one step, so the DC is released once
// and not deleted as well.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

IMPLEMENT_DYNAMIC(CWindowDC, CDC)
CWindowDC::CWindowDC(CWnd *pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  // Unlike the client DC, this one covers the whole window including its frame and caption, with
  // the origin at the window's top-left corner.
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
