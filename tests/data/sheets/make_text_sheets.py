#!/usr/bin/env python3
# Makes the text and ODS spreadsheet test files of this folder: the laptops
# table as CSV (UTF-8, UTF-8 with a byte-order mark, Windows-1251; ";" and
# ",") and as ODS, the OpenDocument package written as a spreadsheet program
# writes it (the mimetype first and stored, a formula with its value, empty
# rows repeated to the end of the sheet). Made once and kept.
import zipfile

rows = [
    ["№", "Модель", "Цена", "Масса", "Цвет", "Примечание"],
    ["1", "Альфа 14", "54990", "1,35", "Серый", "лёгкий"],
    ["2", "Бета 15", "61 500,5", "1.9", "чёрный", "02.01.2027"],
    ["3", "Гамма 13", "55990", "", "СЕРЕБРИСТЫЙ", "цена по формуле"],
    ["4", "Дельта 16", "70000", "2,1", "Белый", "цвета нет в списке"],
    ["5", "Эпсилон", "48000", "1,6", "Серый", "ёмкая батарея"],
]

def csv(sep):
    def field(f):
        return '"' + f.replace('"', '""') + '"' if (sep in f or '"' in f) else f
    return "".join(sep.join(field(f) for f in r) + "\r\n" for r in rows)

open("laptops-utf8.csv", "wb").write(csv(";").encode("utf-8"))
open("laptops-utf8-bom-comma.csv", "wb").write(b"\xef\xbb\xbf" + csv(",").encode("utf-8"))
open("laptops-cp1251.csv", "wb").write(csv(";").encode("cp1251"))
open("laptops-utf8.tsv", "wb").write(csv("\t").encode("utf-8"))

# ODS: numbers as floats with their values, the third price a formula.
def cell(r, c, f, numeric):
    if f == "":
        return "<table:table-cell/>"
    if f == "02.01.2027":
        return ('<table:table-cell office:value-type="date" office:date-value="2027-01-02" calcext:value-type="date">'
                "<text:p>%s</text:p></table:table-cell>" % f)
    if c in numeric and r > 0:
        value = f.replace(" ", "").replace(",", ".")
        formula = ' table:formula="of:=[.C2]+1000"' if (r == 3 and c == 2) else ""
        return ('<table:table-cell%s office:value-type="float" office:value="%s" calcext:value-type="float">'
                "<text:p>%s</text:p></table:table-cell>" % (formula, value, f))
    return '<table:table-cell office:value-type="string" calcext:value-type="string"><text:p>%s</text:p></table:table-cell>' % f

def table(name, data, numeric):
    out = '<table:table table:name="%s">' % name
    out += '<table:table-column table:number-columns-repeated="6"/>'
    for r, row in enumerate(data):
        out += "<table:table-row>" + "".join(cell(r, c, f, numeric) for c, f in enumerate(row))
        out += '<table:table-cell table:number-columns-repeated="16378"/></table:table-row>'
    out += ('<table:table-row table:number-rows-repeated="1048570">'
            '<table:table-cell table:number-columns-repeated="16384"/></table:table-row>')
    return out + "</table:table>"

content = ('<?xml version="1.0" encoding="UTF-8"?>'
    '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
    'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" office:version="1.2">'
    "<office:body><office:spreadsheet>"
    + table("Ноутбуки", rows, (0, 2, 3))
    + table("Поставщики", [["Модель", "Цена"], ["Зета 12", "39990"]], (1,))
    + "</office:spreadsheet></office:body></office:document-content>")
manifest = ('<?xml version="1.0" encoding="UTF-8"?>'
    '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
    '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
    '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
    "</manifest:manifest>")
with zipfile.ZipFile("laptops.ods", "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", zipfile.ZIP_STORED)
    z.writestr("content.xml", content, zipfile.ZIP_DEFLATED)
    z.writestr("META-INF/manifest.xml", manifest, zipfile.ZIP_DEFLATED)
