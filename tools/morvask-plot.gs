* morvask-plot.gs: the maps of a morvask run, run by morvask-plot in a
* directory holding morvask-temps.ctl (the descriptor whose time axis has
* one time per record), morvask.dat and the shared helpers morvask.gsf.
*
*   run morvask-plot.gs escala N
*     the shading levels of the N records: of the physical ones, which
*     nivells.txt lists, prints MORVASK-PLOT ESCALA LOWEST STEP NLEVELS;
*     of each one it lists that is not, MORVASK-PLOT PROPIA T LOWEST STEP
*     NLEVELS (or T none)
*   run morvask-plot.gs mapes DIR FIRST LAST EVERY N DTMIN LOWEST STEP
*       NLEVELS PROJ WIDTH HEIGHT LON1 LON2 LAT1 LAT2 DATED
*     the maps of time levels FIRST, FIRST+EVERY, ... up to LAST of the N
*     records, as DIR/frameNNNN.png (NNNN from 0); PROJ is latlon, nps or
*     sps, DATED is 1 when the time axis holds the real start, so that the
*     titles give the date. The records that propies.txt lists are drawn
*     on their own levels, their titles saying why.
*
* It prints marker lines (MORVASK-PLOT ...) because the exit status of
* GrADS says nothing about what happened.

function main(args)
  rc = gsfallow('on')
  rc = morvask()
  mode = subwrd(args, 1)
  if ((mode != 'escala' & mode != 'mapes') | (mode = 'mapes' & subwrd(args, 18) = ''))
    usage()
    'quit'
  endif
  'open morvask-temps.ctl'
  if (find(result, 'open') = 0)
    say 'MORVASK-PLOT ERROR cannot open morvask-temps.ctl: 'result
    'quit'
  endif
  'q file'
  line = sublin(result, 5)
  nx = subwrd(line, 3)
  ny = subwrd(line, 6)
  if (mode = 'escala')
    n = subwrd(args, 2)
    escala(n, nx, ny)
  else
    mapes(args)
  endif
  'quit'

* What a user who runs the script by hand needs to know: morvask-plot is
* the usual way in.
function usage()
  say 'Usage: run morvask-plot.gs escala N'
  say '       run morvask-plot.gs mapes DIR FIRST LAST EVERY N DTMIN LOWEST STEP NLEVELS'
  say '           PROJ WIDTH HEIGHT LON1 LON2 LAT1 LAT2 DATED'
  say 'in a folder with morvask-temps.ctl, morvask.dat and morvask.gsf;'
  say 'tools/morvask-plot runs it with the right arguments (see its --help).'
return

* Shading levels 60 m apart or a multiple of that, over the lowest and
* highest heights of the physical records, which nivells.txt lists as
* runs "comu FIRST LAST"; and for each record "propi T" that is not, its
* own levels over its own heights (GrADS leaves out the values that are
* not finite).
function escala(n, nx, ny)
  'set x 1'
  'set y 1'
  'set t 1'
  lo = 'none'
  hi = 'none'
  comu = 0
  ret = read('nivells.txt')
  while (sublin(ret, 1) = 0)
    line = sublin(ret, 2)
    a = subwrd(line, 2)
    if (subwrd(line, 1) = 'comu')
      comu = 1
      'd min(amin(z, x=1, x='nx', y=1, y='ny'), t='a', t='subwrd(line, 3)')'
      l = value(result)
      'd max(amax(z, x=1, x='nx', y=1, y='ny'), t='a', t='subwrd(line, 3)')'
      h = value(result)
      if (l != 'none' & h != 'none')
        if (lo = 'none'); lo = l; hi = h; endif
        if (l < lo); lo = l; endif
        if (h > hi); hi = h; endif
      endif
    else
      'set t 'a
      'd amin(z, x=1, x='nx', y=1, y='ny')'
      l = value(result)
      'd amax(z, x=1, x='nx', y=1, y='ny')'
      h = value(result)
      if (l = 'none' | h = 'none')
        say 'MORVASK-PLOT PROPIA 'a' none'
      else
        say 'MORVASK-PLOT PROPIA 'a' 'interval(l, h)
      endif
      'set t 1'
    endif
    ret = read('nivells.txt')
  endwhile
  rc = close('nivells.txt')
  if (comu = 0); return; endif
  if (lo = 'none' | hi = 'none')
    say 'MORVASK-PLOT ERROR no values read: 'result
    return
  endif
  say 'MORVASK-PLOT ESCALA 'interval(lo, hi)
return

* The lowest level, the step and the number of levels over lo to hi.
function interval(lo, hi)
  lo = 60 * math_int(lo / 60)
  hi = 60 * (math_int(hi / 60) + 1)
* At most about 20 colours; doubling keeps a blown-up run (heights of
* -2147483648) from looping for ever.
  step = 60
  while ((hi - lo) / step > 20)
    step = step * 2
  endwhile
return lo' 'step' 'math_int((hi - lo) / step)

function mapes(args)
  dir = subwrd(args, 2)
  t = subwrd(args, 3)
  last = subwrd(args, 4)
  every = subwrd(args, 5)
  n = subwrd(args, 6)
  dt = subwrd(args, 7)
  lo = subwrd(args, 8)
  step = subwrd(args, 9)
  nlev = subwrd(args, 10)
  proj = subwrd(args, 11)
  w = subwrd(args, 12)
  h = subwrd(args, 13)
  lon1 = subwrd(args, 14)
  lon2 = subwrd(args, 15)
  lat1 = subwrd(args, 16)
  lat2 = subwrd(args, 17)
  dated = subwrd(args, 18)

  palette(nlev + 1, 'heights')
  clevs = ''
  ccols = ''
  k = 0
  while (k <= nlev)
    lev = lo + k * step
    col = 20 + k
    if (k > 0); clevs = clevs' 'lev; endif
    ccols = ccols' 'col
    k = k + 1
  endwhile

* The records that are not physical, from propies.txt: per record a line
* "T LOWEST STEP NLEVELS" of its own levels and a line of what its title
* adds.
  ret = read('propies.txt')
  while (sublin(ret, 1) = 0)
    line = sublin(ret, 2)
    r = subwrd(line, 1)
    propi.r = 1
    plo.r = subwrd(line, 2)
    pstep.r = subwrd(line, 3)
    pnlev.r = subwrd(line, 4)
    ret = read('propies.txt')
    pnota.r = sublin(ret, 2)
    ret = read('propies.txt')
  endwhile
  rc = close('propies.txt')

* Room under the map for the colour bar and its labels.
  'set parea 0.8 10.2 1.4 7.7'
  polar = (proj = 'nps' | proj = 'sps')
  if (polar)
    'set mproj 'proj
  endif
  'set lon 'lon1' 'lon2
  'set lat 'lat1' 'lat2
  while (t <= last)
    'c'
    'set t 't
    'set grads off'
    'set timelab off'
    'set mpdset mres'
    'set xlopts 1 3 0.13'
    'set ylopts 1 3 0.13'
    if (polar)
      'set grid on 5 15'
      'set ylint 20'
    endif
* The coastlines come last, so that they stop at the masked contour
* labels instead of running through them.
    'set mpdraw off'
    'set gxout shaded'
    own = (propi.t = 1)
    if (own)
      flo = plo.t
      fstep = pstep.t
      fnlev = pnlev.t
      palette(fnlev + 1, 'heights')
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
    if (find(result, 'Error:') > 0 | find(result, 'Undefined') > 0)
      say 'MORVASK-PLOT ERROR time level 't': 'result
      return
    endif
    'set gxout contour'
    if (own)
      'set cint 'fstep
    else
      'set cint 60'
    endif
    'set ccolor 1'
    'set cthick 4'
    'set clab masked'
    'set clskip 2'
    'set clopts 1 3 0.11'
    'd z'
    'set mpdraw on'
    'set map 1 1 4'
    'draw map'
    if (polar); latlabels(lon1, lon2, lat1, lat2); endif
* Counted as a person counts: the analysis is time level 1 of N, +0 h.
    title = 'time level 't' of 'n', 'lead((t - 1) * dt)
    if (dated = 1)
      'q time'
      title = title', 'subwrd(result, 3)
    endif
    'set strsiz 0.2'
    if (own)
      'draw title 500 hPa geopotential height (m)\'title'\'pnota.t
      mapbar(flo, fstep, fnlev)
    else
      'draw title 500 hPa geopotential height (m)\'title
      mapbar(lo, step, nlev)
    endif
    file = dir'/frame'math_format('%04.0f', t - 1)'.png'
    'printim 'file' x'w' y'h' white'
    if (own); palette(nlev + 1, 'heights'); endif
    say 'MORVASK-PLOT FRAME 't' 'file
    t = t + every
  endwhile
return

* Labels of the latitude circles every 20 degrees, which GrADS leaves
* unlabelled on a polar map, along the middle meridian of the grid, each on
* a white patch so that it reads over the shading.
function latlabels(lon1, lon2, lat1, lat2)
  lon = (lon1 + lon2) / 2
  'set string 1 c 3'
  'set strsiz 0.1'
  lat = -80
  while (lat < 90)
    if (lat > lat1 & lat < lat2 & lat != 0)
      'q w2xy 'lon' 'lat
      x = subwrd(result, 3)
      y = subwrd(result, 6)
      'set line 0'
      'draw recf '%(x - 0.18)' '%(y - 0.08)' '%(x + 0.18)' '%(y + 0.08)
      if (lat > 0); label = lat'N'; else; label = 0 - lat; label = label'S'; endif
      'draw string 'x' 'y' 'label
    endif
    lat = lat + 20
  endwhile
return

* A lead time of m minutes: +12 h in whole hours, +00:15 otherwise.
function lead(m)
  h = math_int(m / 60)
  r = m - 60 * h
  if (r = 0)
    return '+'h' h'
  endif
return '+'math_format('%02.0f', h)':'math_format('%02.0f', r)

* The value of a 'd' of a single point.
function value(res)
  k = 1
  while (k < 50)
    line = sublin(res, k)
    if (subwrd(line, 1) = 'Result')
      return subwrd(line, 4)
    endif
    if (line = '')
      return 'none'
    endif
    k = k + 1
  endwhile
return 'none'

* The colour bar under the map, in the shared helpers' form.
function mapbar(lo, step, nlev)
  'q gxinfo'
  xl = sublin(result, 3)
  yl = sublin(result, 4)
  x1 = subwrd(xl, 4)
  x2 = subwrd(xl, 6)
  yb = subwrd(yl, 4) - 0.75
  yt = yb + 0.22
  colourbar(x1, x2, yb, yt, lo, step, nlev, 0.11, 0.15, 0.11)
return
