"""Month starts of the Chinese lunar calendar from three Debian-packaged sources.

Each function returns a list of (lunar_year, month, is_leap, first_solar_day) in date order,
one row per lunar month whose first day lies in [first, last).

- lunardate_months: python3-lunardate, the table-driven library of the "lunar" program lineage.
- astronomical_months: an astronomical computation with python3-ephem (VSOP87 sun, ELP moon):
  a month starts on the Beijing day of a new moon, month 11 holds the winter solstice, and in a
  year of 13 months the first month without a principal solar term is the leap month.
  Beijing time is UTC+8 from 1929 on and the local mean time of 116 deg 25' E before.
- icu_months: ICU's "chinese" calendar (python3-icu), ICU's own approximate astronomy.

Run with Debian's interpreter (/usr/bin/python3), where those packages install.
"""
import datetime
import math

ONE_DAY = datetime.timedelta(days=1)


def _runs(first, last, lunar_of):
    """The first days of months in [first, last), walking day by day."""
    rows = []
    previous = lunar_of(first - ONE_DAY)
    day = first
    while day < last:
        key = lunar_of(day)
        if key != previous:
            rows.append(key + (day,))
        previous = key
        day += ONE_DAY
    return rows


def lunardate_months(first, last):
    import lunardate

    def lunar_of(day):
        l = lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)
        return (l.year, l.month, 1 if l.isLeapMonth else 0)

    return _runs(first, last, lunar_of)


def icu_months(first, last):
    import icu

    # UCAL_IS_LEAP_MONTH of ucal.h; PyICU does not name it.
    is_leap_month = getattr(icu.UCalendarDateFields, "IS_LEAP_MONTH", 22)
    zone = icu.TimeZone.createTimeZone("Asia/Shanghai")
    greg = icu.GregorianCalendar(zone)
    chin = icu.Calendar.createInstance(zone, icu.Locale("zh@calendar=chinese"))

    def lunar_of(day):
        greg.clear()
        greg.set(day.year, day.month - 1, day.day, 12, 0, 0)
        chin.setTime(greg.getTime())
        # ICU's extended year counts from 2637 BC: extended year 4637 is lunar 2000.
        return (chin.get(icu.UCalendarDateFields.EXTENDED_YEAR) - 2637,
                chin.get(icu.UCalendarDateFields.MONTH) + 1,
                1 if chin.get(is_leap_month) else 0)

    return _runs(first, last, lunar_of)


def _beijing_offset(utc):
    if utc.year >= 1929:
        return datetime.timedelta(hours=8)
    return datetime.timedelta(hours=7, minutes=45, seconds=40)


def astronomical_months(first, last):
    import ephem

    def beijing_day(t):
        utc = ephem.Date(t).datetime()
        return (utc + _beijing_offset(utc)).date()

    def sun_longitude_at_day_start(day):
        midnight = datetime.datetime(day.year, day.month, day.day)
        t = ephem.Date(midnight - _beijing_offset(midnight))
        return math.degrees(ephem.Ecliptic(ephem.Sun(t), epoch=t).lon)

    # New moons from well before the range (the month 11 of the year before) to after it.
    starts = []
    t = ephem.next_new_moon(ephem.Date(datetime.datetime(first.year - 1, 10, 1)))
    stop = ephem.Date(datetime.datetime(last.year + 1, 3, 1))
    while t < stop:
        starts.append(beijing_day(t))
        t = ephem.next_new_moon(ephem.Date(t + 1))
    lon = [sun_longitude_at_day_start(d) for d in starts]

    def holds(i, degrees):  # month i (from its first day to the next month's) holds that longitude
        return (degrees - lon[i]) % 360 < (lon[i + 1] - lon[i]) % 360

    def has_principal_term(i):
        return any(holds(i, 30 * k) for k in range(12))

    elevens = [i for i in range(len(starts) - 1) if holds(i, 270)]
    rows = []
    for a, b in zip(elevens, elevens[1:]):
        leap = None
        if b - a == 13:
            leap = next(i for i in range(a + 1, b) if not has_principal_term(i))
        year = starts[a].year if starts[a].month >= 6 else starts[a].year - 1
        month = 11
        for i in range(a, b):
            if i == leap:
                rows.append((year, month, 1, starts[i]))
                continue
            if i != a:
                month += 1
                if month == 13:
                    month, year = 1, year + 1
            rows.append((year, month, 0, starts[i]))
    return [r for r in rows if first <= r[3] < last]
