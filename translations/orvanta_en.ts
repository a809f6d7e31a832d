<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CheckCommand</name>
    <message>
        <source>The file does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check each FILE as Open reads it: the declarations a browser would drop, fonts that this machine lacks, and text that is hard to read. Exit status 0 when no rule has a finding, 1 when one has, 2 when a file cannot be read or the report cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The form of the --check report: text (the default), one line per finding, or json.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format takes text or json, not &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the font styles of a CSS style sheet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A style sheet to open in the window, as File &gt; Open would.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 cannot be used together.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is used only with %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only one file can be opened at a time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file name is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output cannot be written: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file whose name begins with &quot;-&quot; follows &quot;--&quot;, after which nothing is an option:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name %1 cannot be read: it holds bytes that are not UTF-8 text.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>CSS files (*.css)|*.css|All files (*.*)|*.*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current file is NOT saved. Do you want to Save it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The specified file already exists. Do you want to overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to Exit this application?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The additional CSS information has changes that were not confirmed with OK.<byte value="xd"/>
Do you want to keep them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Additional CSS Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is stored as Windows-1252, which cannot hold every character of this text.<byte value="xd"/>
Do you want to store the file as UTF-8 from now on?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n rule line(s) repeated the selector of an earlier rule. They were moved, as they stood, to the start of the additional CSS information.</source>
        <translation>
            <numerusform>%n rule line repeated the selector of an earlier rule. It was moved, as it stood, to the start of the additional CSS information.</numerusform>
            <numerusform>%n rule lines repeated the selector of an earlier rule. They were moved, as they stood, to the start of the additional CSS information.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n statement(s) at the head of the style sheet (@charset, @import, @layer or @namespace) shared their lines with the text after them. A line break was put after each, so that they stay before the generated section and every rule.</source>
        <translation>
            <numerusform>%n statement at the head of the style sheet (@charset, @import, @layer or @namespace) shared its line with the text after it. A line break was put after it, so that it stays before the generated section and every rule.</numerusform>
            <numerusform>%n statements at the head of the style sheet (@charset, @import, @layer or @namespace) shared their lines with the text after them. A line break was put after each, so that they stay before the generated section and every rule.</numerusform>
        </translation>
    </message>
    <message>
        <source>Orvanta is unable to load specified file!<byte value="xd"/>
The file is NOT Orvanta-compatible file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to create it as a new style sheet?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileReplacer</name>
    <message>
        <source>It is a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No copy of the old file could be kept in %1, so it was left untouched: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The old content could not be put back.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FontRuleTakeOver</name>
    <message>
        <source>selector holds a comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector is a list of selectors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector has a combinator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector has a pseudo-element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector has a pseudo-class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector has an id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector has an attribute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector is not of the form tag.class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector has no class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>inside @%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has no closing brace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds a nested rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds text that is no declaration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds !important</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sets %1 twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds a comment inside its braces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>selector holds %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value of %1 holds %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value of %1 is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its comment holds %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file would not give the rule back as it stands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file would round %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file would write %1 as %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is an @%1 rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>would come before %1 (line %2), which sets %3 as specifically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the table already holds %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the rule on line %1 is taken for this selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>taking it would bring %1 after it into the head of the sheet, where it takes effect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewCommand</name>
    <message>
        <source>Orvanta is unable to write the page for the browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview in Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orvanta is unable to start a browser for the page. To see it, open this file in a browser:<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewFolder</name>
    <message>
        <source>The folder for temporary files is missing: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No folder for the page can be made in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QtWindowSystem</name>
    <message>
        <source>&quot;%1&quot; is not a folder.
Choose a folder that exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist.
Choose a folder that exists.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RuleCheck</name>
    <message>
        <source>A quote is not closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A bracket is not closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A closing bracket has no opening one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A comment is not closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A number other than 0 needs a unit, such as 12pt or 16px.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value cannot be negative.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A font size is a keyword such as medium or larger, a length such as 12pt, or a percentage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A font weight is normal, bold, bolder, lighter or a number from 1 to 1000.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A font style is normal, italic, or oblique with an optional angle from -90deg to 90deg.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A text decoration takes at most one each of a line (none, underline, overline, line-through), a style (solid, double, dotted, dashed, wavy), a colour and a thickness.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A line height is normal, a number, a length or a percentage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a CSS colour: use a colour name, #rgb, #rrggbb or a function such as rgb(), hsl() or oklch().</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The font list has an empty entry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unquoted font name must be made of CSS identifiers (no digit at the start of a word, no punctuation but &quot;-&quot; and &quot;_&quot;); put the name in quotes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A word such as inherit, initial or default cannot name a font unquoted; put the name in quotes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A generic family such as serif stands alone between commas; put a font name that starts with it in quotes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value holds a &quot;;&quot;, which ends the declaration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None of these fonts is installed, and no generic family (such as sans-serif) ends the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The size is too large to compute; a browser draws the text at 10,000 px, its largest size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The contrast %1:1 of text and background is below the 3:1 that AA asks of large text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The contrast %1:1 of text and background is below the 4.5:1 that AA asks of text of this size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The browser loses this declaration: the value before it is not complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In a calculation, + and - need a space on both sides, as in calc(1em + 2px).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation is incomplete: a value or an operator is missing or extra.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation adds or compares values of different kinds, such as a length and a plain number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation holds a function that CSS does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation holds a unit that CSS does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A function of the calculation has the wrong number or kind of arguments.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation holds something that is no number, length or angle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A spacing is normal, a length such as 1px or a percentage; negative values are allowed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A space stands between the number and its unit: write 12px, not 12 px.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A decimal is written with a point: 1.5, not 1,5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The unit is not one CSS knows; a length takes a unit such as px, pt, em or rem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation does not give a length, as calc(1em + 2px) does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation does not give a plain number, as calc(400 + 100) does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation does not give an angle, as calc(10deg * 2) does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calculation gives neither a number nor a length, as calc(1.2 * 1.5) or calc(1em + 4px) do.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>var() takes the name of a custom property, which starts with two hyphens, as in var(--size).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backslash at the end escapes the &quot;;&quot; that ends the declaration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None of these fonts is installed, and a browser here has no face for its generic families: it draws the text in its default face.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The browser also loses the declaration after it, %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The browser also loses every rule line after this one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The browser also loses the declarations after it, %1, and every rule line after this one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The browser ignores this declaration. %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SheetFonts</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is larger than %2 MiB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A browser skips this rule: it names no family, or no source that a browser reads.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The fonts of a remote sheet are not fetched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sheet is not saved yet: its relative addresses lead nowhere.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The fonts of this sheet are not read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No font of that name is installed here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A remote font is not fetched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The font is larger than %1 MiB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data: address cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not a font file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fonts cannot be read here.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpecimenCommand</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the specimen: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the specimen page of FILE to OUT.html, and the style sheet it links beside it as OUT.css, as Preview in Browser shows it. Exit status 0, or 2 when FILE cannot be read or OUT cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpecimenPage</name>
    <message>
        <source>The quick brown fox jumps over the lazy dog 0123456789</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an element that shows text on a page: the sample is a div with the rule&apos;s classes, which the rule does not style.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The part &quot;%1&quot; of the selector is not a class name: the sample may not match the rule.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specimen - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The style sheet has no rules.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page and its style sheet would be one file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it would replace %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpecimenPdf</name>
    <message>
        <source>thin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>extra-light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>regular</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>semi-bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>extra-bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weight %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 oblique</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 px %2, line %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 px %3, line %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1. Rules: %n.</source>
        <translation>
            <numerusform>%1. Rules: %n.</numerusform>
            <numerusform>%1. Rules: %n.</numerusform>
        </translation>
    </message>
    <message>
        <source>Sample text: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The style sheet has no rules.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StyleSheet</name>
    <message>
        <source>Fatal error has occured.<byte value="xd"/>
Orvanta is unable to Save the file.<byte value="xd"/>
Check if the file is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file was put back as it was; a copy of it is kept in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program has changed the file since Orvanta read or saved it.<byte value="xd"/>
Do you want to overwrite those changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the rule has no &quot;{&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the rule holds nothing between its braces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a declaration before the last &quot;;&quot; has no &quot;:&quot; (&quot;name:value&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the version line after the Begin marker line is blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a rule line is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a rule line has no space after its selector.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the selector before the first space has no &quot;.&quot; (tag.class).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a null character (U+0000)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds a line break.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The line of the rule %1 would not read back: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text holds the character U+0000, which no text file holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file would be larger than %1 MiB, and Orvanta could not open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text holds a character that Windows-1252, the encoding of the file, cannot hold.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file ends after the version line; the notice line &quot;%1&quot; should follow it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: the notice line &quot;%2&quot; was expected here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission to read the file is denied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a regular file (a device, a pipe or a socket).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than %1 MiB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It holds binary data, not text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to read it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a line break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a backslash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a space</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::ColorSwatch</name>
    <message>
        <source>currentcolor: the text&apos;s own colour, which the page decides</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A colour that only the page or the browser decides</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::FontFaceDelegate</name>
    <message>
        <source>%1 — %2</source>
        <comment>a generic font family and the face it gives</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::PreviewPanel</name>
    <message>
        <source>✓ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>✗ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → no face</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawn in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No font set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No colour set: black text on a white page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None: a colour is one that only the page or the browser decides, or one a browser drops.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1:1   AA %2   AAA %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text colour assumed black.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background assumed white.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None: a browser takes the rule as it stands.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample &amp;Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Findings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rule is too long to check.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>✓ %1 (from the sheet: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>✓ %1 (from the sheet, not for this text)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → %2, a look-alike</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → %2, the system&apos;s choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is saved as %2pt (the file keeps whole points); write %1em for a line height of %1 lines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is saved as %2pt (the file keeps whole points).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is read back as %2pt (the file keeps whole points).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is read back as %2 (the file takes &quot;pt&quot; out of a measure).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::StyleListModel</name>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decoration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letter Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::StyleSampleView</name>
    <message>
        <source>Sample</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::frmAbout</name>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1.%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This program is created and maintained by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please report any error you find in this program to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you find %1 useful, tell others about it and send us your ideas for the next version. Our address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright © 2026 %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::frmFontSel</name>
    <message>
        <source>Add Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Fonts from available system fonts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Custom Font name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have to select at least one font!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter custom font name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You cannot add duplicate font names!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fonts of this sheet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::frmMain</name>
    <message>
        <source>Style sheet file name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font styles in the file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Write Additional CSS Information to the File...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orvanta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add new style...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Modify selected style...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove selected style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Write additional CSS info....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Specimen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview in &amp;Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write additional CSS info.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove the selected style?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orvanta opens one file at a time.<byte value="xd"/>
Drop a single file to open it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Take Font Rules from the Additional CSS...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Additional CSS Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take Font Rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::frmNewStyle</name>
    <message>
        <source>HTML Tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add Font...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Decoration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These values have to be either pt value or text (normal, etc.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letter Sp.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word Sp.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Existing Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add New Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font &quot;%1&quot; cannot contain %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot contain %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style Name is required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At least one Font has to be added to Font Family.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You cannot have duplicate Style names!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letter Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word Spacing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::frmSpecimen</name>
    <message>
        <source>E&amp;xport PDF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF files (*.pdf)|*.pdf|All files (*.*)|*.*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orvanta is unable to write the PDF file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counting the pages...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing page %1 of %2...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is the file of the open style sheet.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::frmTakeRules</name>
    <message>
        <source>The ticked rules move into the table and leave the additional CSS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take Font Rules from the Additional CSS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvanta::ui::frmWrite</name>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Additional CSS Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The additional CSS information cannot contain %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
