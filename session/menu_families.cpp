// The family popups, labels exactly as the menus show them. The number a label begins with
// is the value its command selects.
#include "session/menu_families.h"

#include "session/menu_entries.h"

// Builds the popups for formulas, filters, dimension variants and colour methods as trees of menu
// entries. Each leaf takes its command id from its own label: the helper reads the leading number
// and adds it to the family's base, so the text is data as well as display. Order and nesting are
// free, since position plays no part in the id, but changing a leading number makes the item send
// a different command. The functions share no state and return a fresh tree on each call.
CMenuEntry DrawPopup() {
  // Across this popup and its submenus the numbers 1 to 60 each occur once, which fills the range
  // IsFamilyCommand accepts for formulas. They are not in running order: 52 and 53 sit after 35 in
  // the Newton submenu, while 36 to 51 follow in later ones. A 61st formula would need that range
  // widened too. Only the leading digits count, so "10.) z=z*z*z+c;" gives kFormulaBase + 10
  // whatever digits follow the point.
  return Popup("Draw", {
      Formula("01.) Mandel, z=z*z+c;"),
      Popup("Draw2-17", {
          Formula("02.) Derbyshire Nova, init: z=1; iterate: z=z-((z*z*z-1)/(3*z*z))+c;"),
          Formula("03.) Ushiki's Phoenix, z=z*z-.5*z+c; z=z*z-.5*z2+c; z2=z; z=z1;"),
          Formula("04.) Talis, z=((z*z)/(1+z))+c;"),
          Formula("05.) Newton variation, z=((z*z*z-z-1)/(3*z*z-1)-z)*c;"),
          Formula("06.) z=z-((z*z*z)+(c-1)*z-c)/(3*(z*z)+c-1);"),
          Formula("07.) Newton variation, z = (z-(((z*z*z)+(c*z)-z-c)/((3*z*z)+c-1)))+c;"),
          Formula("08.) Nova variant, init: z=1; iterate: z=z-((z*z*z*z-z)/(4*z*z*z-1)+c;"),
          Formula("09.) Nova variant, init: z=1; iterate: z=z-((z*z*z*z-z)/(4*z*z*z-z)+c;"),
          Formula("10.) z=z*z*z+c;"),
          Formula("11.) z=z*z*z*z+c;"),
          Formula("12.) z=z*z*z*z*z+c;"),
          Formula("13.) z=z*z*z*z*z*z+c;"),
          Formula("14.) z1=z*z+c; z=z*z+c*z2; z2=z;"),
          Formula("15.) Phoenix II,  z1=z; z=z*z   +   real(c) + imag(c)*z2; z2=z1;"),
          Formula("16.) Phoenix III, z1=z; z=z*z*z +   real(c) + imag(c)*z2; z2=z1;"),
          Formula("17.) Phoenix IV,  z1=z; z=z*z*z +.5*real(c) + imag(c)*z2; z2=z1;"),
      }),
      Popup("Newton/ Mandel [N/Msets]", {
          Formula("18.) z=-z/3; iterate: z=z-(z*z*z+z*z*c-z+c)/(3*z*z+2*c*z-1);"),
          Formula("19.) z=-z/3; iterate: z=z-(z*z*z+z*z*c+z+c)/(3*z*z+2*c*z+1);"),
          Formula("20.) z= z/2; iterate: z=z-(z^4-(z^3)*c-z-c)/(4*(z^3)-3*(z^2)*c-1)"),
          Formula("21.) z=-1/(3*z); iterate: z=z-((z^3)*c+z^2+z+c)/(3*(z^2)*c+2*z+1)"),
          Formula("22.) z=-.5; iterate: z=z-((z^4)c+(z^3)*c+z+c)/(4*(z^3)*c+3*z*z*c+1)"),
          Formula("23.) z=-.5/z; iterate: z=z-((z^4)*c+(z^3)+z+c)/(4*(z^3)*c+3*z*z+1)"),
          Formula("24.) z=-z/3;  iterate: z=z-((z^3)+z*z*c +c)/(3*z*z+2*z*c)"),
          Formula("25.) z=-z/2;  iterate: z=z-((z^4)+(z^3)*c+c)/(4*(z^3)+3*z*z*c)"),
          Formula("26.) 5th order Newton Mset"),
          Formula("27.) 7th order Newton Mset"),
          Formula("28.) 9th order Newton Mset"),
          Formula("29.) 13th order Newton Mset"),
          Formula("30.) 8th order Newton Mset"),
          Formula("31.) Newton Diamond"),
          Formula("32.) Newton Pentagon"),
          Formula("33.) Newton Hexagon"),
          Formula("34.) Newton Octagon"),
          Formula("35.) 13th order Newton Flower"),
          Formula("52.) 8th order Newton flower"),
          Formula("53.) 6th order Newton Mset"),
      }),
      Popup("NVariants", {
          Formula("36.) z=z-(z*z*z*z*c-z+c)/(4*z*z*z*c);"),
          Formula("37.) z=z-(z*z*z-z+c)/(3*z*z);"),
          Formula("38.) z=z-(z*z*z*c-z*c-1)/(3*z*z*c);"),
          Formula("39.) z=z-(z*z*z*c-z*z*c-1)/(3*z*z*c);"),
          Formula("40.) z=z-(z*z*z*c-1)/(3*z*z*c);"),
          Formula("41.) z=z-(z*z*z*c-z-1)/(3*z*z*c-z);"),
          Formula("42.) z=z-(z*z*z*c-z*c-1)/(3*z*z*c-z);"),
          Formula("43.) z=z-(z*z*z*c-z*z-1)/(3*z*z*c-3*z*z-3*z);"),
          Formula("44.) z=z-(z*z*z*c-z*z*c-1)/(3*z*z*c-z*c-z);"),
          Formula("45.) z=((z-(z*z*z-z)/(3*z*z-1))^2)*c;"),
      }),
      Popup("Trig functions", {
          Formula("46.) z = ccos(z*c)*c;"),
          Formula("47.) z = ((((z*z).csin())*z/2)^2)+c, Velisse 14"),
          Formula("48.) z = ((z*z).csin()).clog()+c;"),
          Formula("49.) z = z*z*sin(z.real()) + c*z*cos(z.imag()) + c;"),
          Formula("50.) z = csin(z)*ccos(c);"),
          Formula("51.) z = csin(z*z*z*z)*c;"),
      }),
      Separator(),
      Separator(),
      Formula("54.) 15th order Newton Mset flower"),
      Formula("55.) 4th order Newton's apple"),
      Formula("56.) 25th order Newton Mset flower"),
      Formula("57.) 38th order Newton Mset flower"),
      Formula("58.) 50th order Newton Mset flower"),
      Formula("59.) 5th order Newton Mset"),
      Formula("60.) 18th order Newton Mset flower"),
  });
}

// Holds filters 0 to 14, giving ids 34100 to 34114. The filters are spread over three popups, this
// one, FilterPopupHigh and FDimensionPopup, which together use each number from 0 to 38 once; a
// filter moved between them keeps its id as long as its label keeps its number.
CMenuEntry FilterPopupLow() {
  // Zero is a real choice here: "0.) None" yields kFilterBase itself, which IsFamilyCommand
  // accepts for filters but not for formulas. A filter label that lost its number would therefore
  // send the same command as None.
  return Popup("Filter0-14", {
      Filter("0.) None"),
      Filter("01.) Stalks I"),
      Filter("02.) Stalks I and bubbles"),
      Filter("03.) Moving Average I"),
      Filter("04.) Moving Average II"),
      Filter("05.) [Torvane] n = (n-log(log(sum_sqrs_z()))/log(2))"),
      Filter("06.) Bubbles I [F1] and the log(log(..)) algorithm [F2]"),
      Filter("07.) Dual Bubbles I"),
      Filter("08.) Bubbles II"),
      Filter("09.) Stalks II"),
      Filter("10.) Rings I"),
      Filter("11.) Rings II, mod 2"),
      Filter("12.) Rings III, mod 2"),
      Filter("13.) Hi Lo Strands I"),
      Filter("14.) Hi Lo Strands II"),
  });
}

// Continues the filters with 15 to 26 and then 28 to 32, so it reaches further than its title
// says. Number 27 is left out because FDimensionPopup carries it; listing it here as well would
// give one command two places. The last entry, "32.)", becomes 34100 + 32 = 34132.
CMenuEntry FilterPopupHigh() {
  return Popup("Filter15-26", {
      Filter("15.) abs(sin(x*x*100)*abs(sin(y*y*100)*30 && log(log(...))"),
      Filter("16.) abs(sin(x*x*100)*abs(sin(y*y*100)*30 && atan method I"),
      Filter("17.) atan & stalks II"),
      Filter("18.) atan & bubbles III"),
      Filter("19.) atan & bubbles IV, factor 2"),
      Filter("20.) atan & bubbles V, factor 2"),
      Filter("21.) atan & bubbles, flower petals I, factor 2"),
      Filter("22.) atan & bubbles, figure 8 I, factor 2"),
      Filter("23.) atan & bubbles, figure 8 II modulas 2, factor 2"),
      Filter("24.) atan & bubbles, flower petals II, factor 2"),
      Filter("25.) sine & bubbles, flower petals I modulas 2, factor 2"),
      Filter("26.) atan & bubbles VI, factor 2"),
      Filter("28.) Standard Deviation"),
      Filter("29.) Stalks & Bubbles I"),
      Filter("30.) Stalks & Bubbles II, [Dorwick]"),
      Filter("31.) Weights [Dorwik]"),
      Filter("32.) Weights II"),
  });
}

// Mixes two families in one popup, so the helper chosen for a line matters as much as its number.
// The bases lie 100 apart, which keeps equal numbers from clashing: "5.) FD_0x * FD_0y " as a
// variant is 34200 + 5 = 34205, while filter 5 is 34105. Calling Filter for a variant line would
// still compile and show the same text, but would select a filter.
CMenuEntry FDimensionPopup() {
  // The variants run from 1 to 10, ids 34201 to 34210, and the base itself is no variant. Filters
  // 27 and 33 to 38 stand around them and complete the filter range.
  return Popup("F-Dimension", {
      Filter("27.) Iterations FDimensions"),
      Filter("33.) Stalks FDimension"),
      Separator(),
      FdVariant("1.) FD_0 of x"),
      FdVariant("2.) FD_0 of y"),
      FdVariant("3.) FD_0x + FD_0y "),
      FdVariant("4.) FD_0 Sum of Squares"),
      FdVariant("5.) FD_0x * FD_0y "),
      Separator(),
      FdVariant("6.) FD of x"),
      FdVariant("7.) FD of y"),
      FdVariant("8.) FD_x + FD_y "),
      FdVariant("9.) FD Sum of Squares"),
      FdVariant("10.) FD_x * FD_y "),
      Separator(),
      Filter("34.) Stalks Standard Deviation"),
      Filter("35.) Hi/ Lo Stalks FDimension"),
      Filter("36.) Hi/ Lo Stalks Std Deviation"),
      Filter("37.) Hi/ Lo Stalks FDimension II"),
      Filter("38.) atan FDimension"),
  });
}

// Holds colour methods 0 to 15 and 19 to 22. The numbers 16 to 18 have no entry, and the later
// labels must not be renumbered to close the gap, because "19.)" has to go on producing 34300 + 19
// = 34319.
CMenuEntry ColorMethodPopupLow() {
  // This first label is the one that starts with a word; LabelNumber steps over "Method " and
  // reads 0, so it yields kColorMethodBase itself.
  return Popup("Color-1", {
      ColorMethod("Method 0 [None]"),
      ColorMethod("1.) if (dzx < dzx_save || dzy < dzy_save)"),
      ColorMethod("2.) if (z.real() > 0)"),
      ColorMethod("3.) temp = 1/atan(fabs(z.real()/z.imag()))*10*nBay100;"),
      ColorMethod("4.) temp = atan(fabs(z.real()/z.imag())) - atan(fabs(z.imag()/z.real()))*10*nBay100;"),
      ColorMethod("5.) if ((int)z.real() % 2 == 0)"),
      ColorMethod("6.) if (z.real()*z.imag() > c.real()*c.imag())"),
      ColorMethod("7.) if (z.squares() < dBailout)"),
      ColorMethod("8.) fabs(dStrands-dzx)*20000*nBay100;"),
      ColorMethod("9.) sin(1/fabs((dzx)/(dzy)))*500*nBay100;"),
      ColorMethod("10.) z.squares()*cos(fabs(dzx*dzx/dzy*dzy))*10000*nBay100;"),
      ColorMethod("11.) sin(function)*nBay100;"),
      ColorMethod("12.) cos(fabs(dzx*dzy/dzx_save*dzy_save)*10)*100*nBay100;"),
      ColorMethod("13.) (atan(1/fabs(c.real()/c.imag()))-atan(1/fabs(c.imag()/c.real())))*100*nBay100;"),
      ColorMethod("14.) atan(fabs(z.real()/z.imag()))*200*nBay100;"),
      ColorMethod("15.) temp = atan(fabs(c.real()/c.imag())) * atan(fabs(z.real()/z.imag()));"),
      ColorMethod("19.) Squares [Bay Fact 1]"),
      ColorMethod("20.) Circles [Bay Fact 1]"),
      ColorMethod("21.) Radial [Bay Fact 1]"),
      ColorMethod("22.) Checkerboard Squares [Bay Fact 1, Bay Fact 2]"),
  });
}

// Holds colour methods 23 to 39, each once, grouped by separators rather than in numeric order: 34
// and 35 come before 31, and 29 and 30 close the list. Sorting the lines would change the grouping
// but no command. The highest, "39.)", gives 34339, the last id IsFamilyCommand accepts for this
// family.
CMenuEntry ColorMethodPopupHigh() {
  // Many labels here have a second number straight after the first, as in "23.) 5000* Bay Fact 2";
  // the point ends the parse, so the result is 23. Dropping the point and bracket would still work
  // only while something other than a digit follows.
  return Popup("Color-2", {
      ColorMethod("23.) 5000* Bay Fact 2 *(z.real()*z.imag())"),
      ColorMethod("24.) 2500* Bay Fact 2 *fabs(z.squares()-c.squares())"),
      ColorMethod("25.) 5000* Bay Fact 2 *fabs(z.imag()*c.imag())"),
      ColorMethod("26.) 5000* Bay Fact 2 *fabs(z.real()*z.imag()-c.squares())"),
      Separator(),
      ColorMethod("27.) 5000* Bay Fact 2 *fabs(z.real()*z.imag()) mod(mod)"),
      ColorMethod("28.) 2500* Bay Fact 2 *fabs(z.squares()-c.squares()) mod(mod)"),
      ColorMethod("34.) RGB + 5 * Bay Fact 2 *fabs(z.real()*z.imag()) mod(mod)"),
      ColorMethod("35.) RGB + 128 + 5 * Bay Fact 2 *fabs(z.real()*z.imag()) mod(mod)"),
      Separator(),
      ColorMethod("31.) BGR + 5000* Bay Fact 2 *fabs(z.real()*z.imag())"),
      ColorMethod("32.) BRG + 5000* Bay Fact 2 *fabs(z.real()*z.imag())"),
      ColorMethod("33.) RGB + 5000* Bay Fact 2 *fabs(z.real()*z.imag())"),
      Separator(),
      ColorMethod("36.) RGB + 5000*cos(last z values)*Bay Fact 2"),
      ColorMethod("37.) RGB + 5000*cos(last z values)*Bay Fact 2 [Part II]"),
      ColorMethod("38.) RGB + 100*atan(z.real/z.imag)*Bay Fact 2"),
      ColorMethod("39.) RGB + 50 (last z values) * Bay Fact 2"),
      Separator(),
      ColorMethod("29.) RGB + Filter"),
      ColorMethod("30.) GRB + Filter"),
  });
}
