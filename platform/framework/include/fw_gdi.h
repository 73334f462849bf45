// Drawing: the device context and the drawing objects.  FromHandle of a handle
// that no object owns gives a temporary wrapper, freed at the next idle time.
#ifndef FW_GDI_H
#define FW_GDI_H

#include "fw_geom.h"
#include "fw_object.h"
#include "fw_string.h"

// Holds GDI handles in objects whose inline methods mostly hand the stored handle straight to the
// Win32 call of the same kind. Pens, brushes, fonts, bitmaps and regions share one handle field in
// their base and differ in their creation calls and typed conversions; a device context keeps its
// own handle and takes those objects for selecting, filling and clipping. The usual order is to
// create an object, select it, draw, select the earlier object back and then delete, since GDI
// does not delete a pen or brush that is still selected. The window-bound contexts also keep the
// window's handle for their end.
class CWnd;

class FW_API CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  CGdiObject();
  ~CGdiObject() override;
  static CGdiObject *FromHandle(HGDIOBJ hObject);
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  // Returns the number of bytes stored, 0 on failure. With a null buffer GDI returns the size it
  // would need.
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
  BOOL CreateStockObject(int nIndex);

  // Lets go of the handle without deleting it (a temporary wrapper).
  void ForgetHandle() { m_hObject = nullptr; }

  // One untyped handle serves every derived class. Their conversion operators cast it without a
  // check, so the handle attached must be of the kind the class stands for.
  HGDIOBJ m_hObject;
};

class FW_API CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() {}
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  // The cast is unchecked: the base hands back a CGdiObject pointer and this only changes its
  // type. No data members are declared in this class; adding one would break on a wrapper
  // allocated as a plain base object. The same holds for the other FromHandle casts below.
  static CPen *FromHandle(HPEN hPen) { return static_cast<CPen *>(CGdiObject::FromHandle(hPen)); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class FW_API CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() {}
  // Explicit because COLORREF is a plain integer type: without it any number could silently become
  // a brush.
  explicit CBrush(COLORREF crColor);
  CBrush(int nIndex, COLORREF crColor);
  static CBrush *FromHandle(HBRUSH hBrush) { return static_cast<CBrush *>(CGdiObject::FromHandle(hBrush)); }
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  BOOL CreateSysColorBrush(int nIndex);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class FW_API CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont *FromHandle(HFONT hFont) { return static_cast<CFont *>(CGdiObject::FromHandle(hFont)); }
  BOOL CreateFontIndirect(const LOGFONTA *lpLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename);
  // A font of nPointSize tenths of a point in this face, for the screen (or
  // the given device context).
  BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, class CDC *pDC = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONTA *lpLogFont, class CDC *pDC = nullptr);
  // The buffer must have room for a whole LOGFONTA. A result of 0 means that nothing was read.
  int GetLogFont(LOGFONTA *pLogFont) { return GetObject(sizeof(LOGFONTA), pLogFont); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class FW_API CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap *FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap *>(CGdiObject::FromHandle(hBitmap)); }
  // From the resource chain.
  BOOL LoadBitmap(LPCSTR lpszResourceName);
  // The id travels in the low 16 bits of a pointer, so larger values are cut: 65537 would ask for
  // resource 1.
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }
  // With the standard grey, white and black shades mapped to the system's
  // current button colours.
  BOOL LoadMappedBitmap(UINT nIDBitmap);
  BOOL LoadOEMBitmap(UINT nIDBitmap);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void *lpBits);
  BOOL CreateCompatibleBitmap(class CDC *pDC, int nWidth, int nHeight);
  // Describes the bitmap's size and format; it does not copy the pixels.
  int GetBitmap(BITMAP *pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
  CSize GetBitmapDimension() const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class FW_API CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn *FromHandle(HRGN hRgn) { return static_cast<CRgn *>(CGdiObject::FromHandle(hRgn)); }
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
  int CombineRgn(CRgn *pRgn1, CRgn *pRgn2, int nCombineMode);
  int CopyRgn(CRgn *pRgnSrc);
  // For a rectangular region the right and bottom edges lie outside: one made from 0,0 to 10,10
  // holds (9,9) but not (10,10).
  BOOL PtInRegion(POINT pt) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), pt.x, pt.y); }
  // The result is the region's kind, not a plain success flag: an empty region gives NULLREGION,
  // which is nonzero, and 0 means failure.
  int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class FW_API CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC();
  ~CDC() override;
  static CDC *FromHandle(HDC hDC);
  BOOL Attach(HDC hDC);
  HDC Detach();
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }

  BOOL CreateCompatibleDC(CDC *pDC);
  BOOL DeleteDC();
  // Returns the level to give to RestoreDC, or 0 on failure.
  int SaveDC() { return ::SaveDC(m_hDC); }
  // A positive number names a saved level and a negative one counts back, -1 being the latest.
  // Later levels are dropped as well: after saves 1, 2 and 3, restoring 1 discards all three.
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
  CWnd *GetWindow() const;

  // Selection: the object selected before, as a (maybe temporary) wrapper.
  CGdiObject *SelectStockObject(int nIndex);
  // Keep the returned object and select it back before deleting the new one.
  CPen *SelectObject(CPen *pPen);
  CBrush *SelectObject(CBrush *pBrush);
  CFont *SelectObject(CFont *pFont);
  CBitmap *SelectObject(CBitmap *pBitmap);
  // Gives an int and no earlier object: GDI copies a region when it is selected, so there is
  // nothing to select back and the CRgn can be deleted at once.
  int SelectObject(CRgn *pRgn);
  // Takes and returns bare handles, so no wrapper is looked up or made.
  HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
  CFont *GetCurrentFont() const;

  // Returns the former colour, which the caller needs to put the context back as it was.
  COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  // Failure is GDI_ERROR, not 0: TA_LEFT and TA_TOP are both 0, so 0 is an ordinary former
  // setting.
  UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
  int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint OffsetViewportOrg(int x, int y);
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
  // Reads the rectangle as two adjacent points, left-top and right-bottom, hence the count of 2.
  // In a mapping mode whose y axis points up, top comes out greater than bottom.
  void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
  void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
  int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

  // Text.
  BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
  // Passes the string's own length, so no terminator is searched for.
  BOOL TextOut(int x, int y, const CString &str) { return TextOut(x, y, str, str.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths);
  CSize TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                      int nTabOrigin);
  int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString &str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
  }
  CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString &str) const { return GetTextExtent(str, str.GetLength()); }
  CSize GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const;
  // Measures the font selected at the time, so select the font first.
  BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }
  // nCount includes the terminating null; a longer name is cut to fit.
  int GetTextFace(int nCount, LPSTR lpszFacename) const { return ::GetTextFaceA(m_hDC, nCount, lpszFacename); }

  // Shapes and fills.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Starts at the current position and leaves out the end point, then makes that point the new
  // position: from (0,0) to (10,0), a one-pixel pen sets x 0 to 9.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  // Closes the figure from last point to first and fills it with the selected brush; Polyline does
  // neither.
  BOOL Polygon(const POINT *lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
  BOOL Polyline(const POINT *lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
  // Uses the brush given, not the selected one, and leaves out the right and bottom edges. pBrush
  // must not be null, as its handle is read without a check.
  void FillRect(LPCRECT lpRect, CBrush *pBrush) {
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
  }
  // The border is drawn with the brush, one unit wide; the selected pen plays no part. pBrush must
  // not be null.
  void FrameRect(LPCRECT lpRect, CBrush *pBrush) {
    ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
  }
  // A second call on the same rectangle brings the first pixels back.
  void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
  // A rectangle of one colour (the background colour is left as it was).
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  // Drawn by XOR, so calling it again with the same rectangle erases it.
  void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
  // With BF_ADJUST, lpRect is shrunk to the area inside the edge, so pass a copy if the outer
  // rectangle is still needed.
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
  BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
  // With the default flags, a cx or cy of 0 means the icon's own size.
  BOOL DrawIconEx(int x, int y, HICON hIcon, int cx, int cy, UINT istepIfAniCur = 0,
                  HBRUSH hbrFlickerFreeDraw = nullptr, UINT diFlags = DI_NORMAL) {
    return ::DrawIconEx(m_hDC, x, y, hIcon, cx, cy, istepIfAniCur, hbrFlickerFreeDraw, diFlags);
  }
  // An icon in a state (DST_ICON with DSS_ flags such as DSS_MONO), drawn
  // with the brush for the mono state.
  BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush *pBrush = nullptr);
  BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush);
  COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
  // Gives CLR_INVALID for a point outside the clip region.
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

  // Bit blocks.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC *pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC *pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  // Paints with the selected brush, so dwRop must be an operation that needs no source bitmap.
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
  }

  // Clipping.
  int SelectClipRgn(CRgn *pRgn) {
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr);
  }
  int SelectClipRgn(CRgn *pRgn, int nMode);
  // The current clip region copied into pRgn (made when it has no handle);
  // 0 when there is none, 1 when there is, -1 on failure.
  int GetClipRgn(CRgn *pRgn);
  int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
  // Can only narrow the clip area. To widen it again, restore a saved state or select a null
  // region.
  int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
  int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
  int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  // True when even a part of the rectangle lies in the clip region, which makes it a cheap test
  // before costly drawing.
  BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }

  // Only clears the member; the context itself is neither released nor deleted.
  void ForgetHandle() { m_hDC = nullptr; }

  HDC m_hDC;
};

// The device context of a WM_PAINT: BeginPaint to EndPaint.
class FW_API CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd *pWnd);
  ~CPaintDC() override;
  // Filled by BeginPaint and needed again by EndPaint, so leave it unchanged in between. Its
  // rcPaint is the area to redraw.
  PAINTSTRUCT m_ps;

 protected:
  // EndPaint needs the window as well as m_ps.
  HWND m_hWnd;
};

// The client area's device context.
class FW_API CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd *pWnd);
  ~CClientDC() override;

 protected:
  // ReleaseDC takes the window together with the context.
  HWND m_hWnd;
};

// The whole window's device context.
class FW_API CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  // Covers the title bar, borders and menu too, so (0,0) is the window's corner and not the client
  // area's.
  explicit CWindowDC(CWnd *pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

#endif
