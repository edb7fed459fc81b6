// Seed text mixing four lookup call spellings with a screen marker.
x = Loc.Get("Hello");
//#*#Screen_01
AddHiddenObject("vase", LOC_GET_HOITEM("Vase"));
y = LOC_GET_SCRSTRING("s", "Text");
z = LOC_GET_PICITEM("w", "Item");
