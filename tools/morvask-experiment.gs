* morvask-experiment.gs: one page of map panels, one panel per time of a
* descriptor that morvask-experiment writes (each time is one member's
* field), with one colour scale for all panels.
*
*   run morvask-experiment.gs DESCRIPTOR N COLUMNS LOWEST STEP NLEVELS KIND
*       WIDTH HEIGHT LON1 LON2 LAT1 LAT2 OUTPUT
*
* KIND is heights (blue to red) or change (blue, white, red, centred on
* zero). The titles come from DESCRIPTOR.titols: the page title, then per
* panel a line 1 (draw it), 0 (no field) or "2 LOWEST STEP NLEVELS" (draw
* it on these levels of its own, contours labelled, for a field that is
* not physical) and the panel's title.
* It prints marker lines (EXPERIMENT ...) because the exit status of GrADS
* says nothing about what happened.

function main(args)
  rc = gsfallow('on')
  rc = morvask()
  ctl = subwrd(args, 1)
  n = subwrd(args, 2)
  ncol = subwrd(args, 3)
  lo = subwrd(args, 4)
  step = subwrd(args, 5)
  nlev = subwrd(args, 6)
  kind = subwrd(args, 7)
  w = subwrd(args, 8)
  h = subwrd(args, 9)
  lon1 = subwrd(args, 10)
  lon2 = subwrd(args, 11)
  lat1 = subwrd(args, 12)
  lat2 = subwrd(args, 13)
  out = subwrd(args, 14)
  if (out = '')
    say 'EXPERIMENT ERROR usage: see the head of morvask-experiment.gs'
    'quit'
  endif
  'open 'ctl
  if (find(result, 'open') = 0)
    say 'EXPERIMENT ERROR cannot open 'ctl': 'result
    'quit'
  endif
  titols = ctl'.titols'
  pagina = linia(titols)

  palette(nlev + 1, kind)
  clevs = ''
  ccols = ''
  k = 0
  while (k <= nlev)
    if (k > 0); clevs = clevs' '%(lo + k * step); endif
    ccols = ccols' '%(20 + k)
    k = k + 1
  endwhile

  nrow = math_int((n + ncol - 1) / ncol)
  pw = 11 / ncol
  ph = 7.3 / nrow
  'set grads off'
  'set timelab off'
  p = 1
  while (p <= n)
    dibuixa = linia(titols)
    titol = linia(titols)
    c = math_mod(p - 1, ncol)
    r = math_int((p - 1) / ncol)
    x1 = c * pw
    y2 = 8.0 - r * ph
    'set vpage 'x1' '%(x1 + pw)' '%(y2 - ph)' 'y2
    'set grads off'
    'set lon 'lon1' 'lon2
    'set lat 'lat1' 'lat2
    'set t 'p
    'set mpdset mres'
    'set xlopts 1 3 0.16'
    'set ylopts 1 3 0.16'
    own = (subwrd(dibuixa, 1) = 2)
    if (dibuixa = 1 | own)
      'set mpdraw off'
      'set gxout shaded'
      if (own)
        flo = subwrd(dibuixa, 2)
        fstep = subwrd(dibuixa, 3)
        fnlev = subwrd(dibuixa, 4)
        palette(fnlev + 1, kind)
        fclevs = ''
        fccols = ''
        k = 0
        while (k <= fnlev)
          if (k > 0); fclevs = fclevs' '%(flo + k * fstep); endif
          fccols = fccols' '%(20 + k)
          k = k + 1
        endwhile
        'set clevs 'fclevs
        'set ccols 'fccols
      else
        'set clevs 'clevs
        'set ccols 'ccols
      endif
      'd z'
      if (find(result, 'Error:') > 0)
        say 'EXPERIMENT ERROR panel 'p': 'result
      endif
      'set gxout contour'
      if (own)
        'set cint 'fstep
        'set clab on'
      else
        'set cint 'step
        'set clab off'
      endif
      'set ccolor 1'
      'set cthick 3'
      'd z'
      if (own); palette(nlev + 1, kind); endif
      'set mpdraw on'
      'set map 1 1 3'
      'draw map'
    else
* The frame and the coastlines only: the latitude stays below the one
* contour asked for, which is drawn in white anyway.
      'set gxout contour'
      'set clevs 1000'
      'set ccolor 0'
      'set clab off'
      'd lat'
      'q gxinfo'
      xl = sublin(result, 3)
      yl = sublin(result, 4)
      xm = (subwrd(xl, 4) + subwrd(xl, 6)) / 2
      ym = (subwrd(yl, 4) + subwrd(yl, 6)) / 2
      'set line 0'
      'draw recf '%(xm - 1.6)' '%(ym - 0.35)' '%(xm + 1.6)' '%(ym + 0.35)
      'set string 1 c 5'
      'set strsiz 0.3'
      'draw string 'xm' 'ym' not reached'
    endif
    'set strsiz 0.3'
    'draw title 'titol
    say 'EXPERIMENT PANEL 'p
    p = p + 1
  endwhile
  'set vpage off'
  'set string 1 c 5'
  'set strsiz 0.17'
  'draw string 5.5 8.2 'pagina
  colourbar(1.5, 9.5, 0.35, 0.6, lo, step, nlev, 0.12, 0.17, 0.12)
  'printim 'out' x'w' y'h' white'
  say 'EXPERIMENT PAGE 'out
  'quit'

* The next line of a text file.
function linia(f)
  r = read(f)
  return sublin(r, 2)
